// editor::LayoutReader: the older JSON export of a panel.
#include <rapidjson/document.h>

#include "base/Director.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/LayoutReader.h"
#include "ui/ListView.h"
#include "ui/PageView.h"

namespace editor {

namespace layout_reader_json_detail {

// Only the solid and end colours vary by class; the start colour's default is white for every
// class.
struct BackGroundColorDefaults {
  kite::Color3B solid;
  kite::Color3B end;
};

// The editor's defaults by container class; a list view is also a scroll
// view, so it is tested first.
BackGroundColorDefaults colorDefaultsFor(const kite::ui::Widget* widget) {
  if (dynamic_cast<const kite::ui::PageView*>(widget) != nullptr) {
    return {kite::Color3B(150, 150, 100), kite::Color3B(255, 150, 100)};
  }
  if (dynamic_cast<const kite::ui::ListView*>(widget) != nullptr) {
    return {kite::Color3B(150, 150, 255), kite::Color3B(150, 150, 255)};
  }
  if (dynamic_cast<const kite::ui::ScrollView*>(widget) != nullptr) {
    return {kite::Color3B(255, 150, 100), kite::Color3B(255, 150, 100)};
  }
  // A plain panel. For example, a scroll view with no colour keys gets 255,150,100 as both its
  // solid and end colours, while a page view's two colours differ.
  return {kite::Color3B(150, 200, 255), kite::Color3B(150, 200, 255)};
}

// Three integer keys, each cut to its low byte.
kite::Color3B colorFromJson(DictionaryHelper* dict, const rapidjson::Value& options, const char* r, const char* g,
                            const char* b, const kite::Color3B& defaults) {
  // A value of 256 becomes 0 and 257 becomes 1.
  return kite::Color3B(static_cast<uint8_t>(dict->getIntValueJson(options, r, defaults.r)),
                       static_cast<uint8_t>(dict->getIntValueJson(options, g, defaults.g)),
                       static_cast<uint8_t>(dict->getIntValueJson(options, b, defaults.b)));
}

}  // namespace layout_reader_json_detail

void LayoutReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using kite::ui::Layout;
  using layout_reader_json_detail::colorFromJson;
  // The widget part is read first; the panel keys then override what they share with it.
  WidgetReader::setPropsFromJsonDictionary(widget, options);
  auto* layout = dynamic_cast<Layout*>(widget);
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  // Without a layout or a helper, only the widget part is applied.
  if (layout == nullptr || dict == nullptr) return;

  // With adaptScreen set, the window size replaces any width and height in the file.
  if (dict->getBooleanValueJson(options, "adaptScreen")) {
    layout->setContentSize(kite::Director::getInstance()->getWinSize());
  } else {
    layout->setContentSize(
        kite::Size(dict->getFloatValueJson(options, "width"), dict->getFloatValueJson(options, "height")));
  }
  layout->setClippingEnabled(dict->getBooleanValueJson(options, "clipAble"));
  // Kept in a local so the cap insets below follow the same flag.
  const bool scale9Enabled = dict->getBooleanValueJson(options, "backGroundScale9Enable");
  layout->setBackGroundImageScale9Enabled(scale9Enabled);

  // Picked by the layout's runtime class, so a subclass reader calling this gets its own class's
  // defaults.
  const auto defaults = layout_reader_json_detail::colorDefaultsFor(layout);
  const kite::Color3B solid = colorFromJson(dict, options, "bgColorR", "bgColorG", "bgColorB", defaults.solid);
  const kite::Color3B start =
      colorFromJson(dict, options, "bgStartColorR", "bgStartColorG", "bgStartColorB", kite::Color3B(255, 255, 255));
  const kite::Color3B end = colorFromJson(dict, options, "bgEndColorR", "bgEndColorG", "bgEndColorB", defaults.end);
  layout->setBackGroundColorVector(
      kite::Vec2(dict->getFloatValueJson(options, "vectorX"), dict->getFloatValueJson(options, "vectorY", -0.5f)));
  // Defaults to 100 and keeps only the low byte.
  const auto colorOpacity = static_cast<uint8_t>(dict->getIntValueJson(options, "bgColorOpacity", 100));
  layout->setBackGroundColorType(
      static_cast<Layout::BackGroundColorType>(dict->getIntValueJson(options, "colorType", 1)));
  // The gradient pair and then the solid colour are set, as in the .ksb path, so both are present
  // whichever type is active.
  layout->setBackGroundColor(start, end);
  layout->setBackGroundColor(solid);
  layout->setBackGroundColorOpacity(colorOpacity);

  const rapidjson::Value& image = dict->getSubDictionaryJson(options, "backGroundImageData");
  // A missing sub-dictionary is read like any other value, and the resource type falls to its
  // default.
  const auto type = static_cast<kite::ui::Widget::TextureResType>(dict->getIntValueJson(image, "resourceType"));
  // An empty path sets nothing.
  layout->setBackGroundImage(getResourcePathFromJson(image, "path", type), type);

  // Only with scale-9 on. A missing inset width or height reads as 1.
  if (scale9Enabled) {
    layout->setBackGroundImageCapInsets(kite::Rect(
        dict->getFloatValueJson(options, "capInsetsX"), dict->getFloatValueJson(options, "capInsetsY"),
        dict->getFloatValueJson(options, "capInsetsWidth", 1.0f),
        dict->getFloatValueJson(options, "capInsetsHeight", 1.0f)));
  }
  // Only an explicit key changes the layout type; otherwise the layout keeps its current one.
  if (dict->checkObjectExistJson(options, "layoutType")) {
    layout->setLayoutType(static_cast<Layout::Type>(dict->getIntValueJson(options, "layoutType")));
  }
  // The image tint defaults to white, and its opacity to 255, cut to a byte.
  layout->setBackGroundImageColor(colorFromJson(dict, options, "colorR", "colorG", "colorB", kite::Color3B::WHITE));
  layout->setBackGroundImageOpacity(static_cast<uint8_t>(dict->getIntValueJson(options, "opacity", 255)));
  setColorPropsFromJsonDictionary(widget, options);
}

}  // namespace editor
