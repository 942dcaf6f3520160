// editor::WidgetReader: the older JSON export's shared keys and resources.
#include <rapidjson/document.h>

#include "base/Director.h"
#include "editor-support/DictionaryHelper.h"
#include "editor-support/WidgetReader.h"
#include "ui/LayoutParameter.h"

namespace editor {

namespace widget_reader_json_detail {

// The layout parameter of a "layoutParameter" object; null for a type
// other than 1 (linear) or 2 (relative).
kite::ui::LayoutParameter* layoutParameterFromJson(DictionaryHelper* dict, const rapidjson::Value& json) {
  using kite::ui::LinearLayoutParameter;
  using kite::ui::RelativeLayoutParameter;
  kite::ui::LayoutParameter* parameter = nullptr;
  switch (dict->getIntValueJson(json, "type")) {
    case 1:
      // When creation fails the parameter stays null, so the margin is skipped and null is
      // returned.
      if (LinearLayoutParameter* linear = LinearLayoutParameter::create()) {
        linear->setGravity(static_cast<LinearLayoutParameter::LinearGravity>(dict->getIntValueJson(json, "gravity")));
        parameter = linear;
      }
      break;
    case 2:
      if (RelativeLayoutParameter* relative = RelativeLayoutParameter::create()) {
        relative->setRelativeName(dict->getStringValueJson(json, "relativeName", ""));
        relative->setRelativeToWidgetName(dict->getStringValueJson(json, "relativeToName", ""));
        relative->setAlign(static_cast<RelativeLayoutParameter::RelativeAlign>(dict->getIntValueJson(json, "align")));
        parameter = relative;
      }
      break;
    default:
      break;
  }
  // Both kinds read the same four margin keys; "marginDown" fills the bottom edge.
  if (parameter != nullptr) {
    parameter->setMargin(kite::ui::Margin(
        dict->getFloatValueJson(json, "marginLeft"), dict->getFloatValueJson(json, "marginTop"),
        dict->getFloatValueJson(json, "marginRight"), dict->getFloatValueJson(json, "marginDown")));
  }
  return parameter;
}

}  // namespace widget_reader_json_detail

// Writes each key straight onto the widget in a fixed order, unlike the buffered binary path. Only
// ignoreSize and visible are skipped when absent; every other key is set even when missing, taking
// the helper's default or the one given here.
void WidgetReader::setPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  using kite::ui::Widget;
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  // Both the widget and the shared helper are needed; missing either, nothing is changed.
  if (widget == nullptr || dict == nullptr) return;

  // Checked first so an absent key keeps the widget's current setting rather than the helper's
  // default.
  if (dict->checkObjectExistJson(options, "ignoreSize")) {
    widget->ignoreContentAdaptWithSize(dict->getBooleanValueJson(options, "ignoreSize"));
  }
  widget->setSizeType(static_cast<Widget::SizeType>(dict->getIntValueJson(options, "sizeType")));
  widget->setPositionType(static_cast<Widget::PositionType>(dict->getIntValueJson(options, "positionType")));
  widget->setSizePercent(
      kite::Vec2(dict->getFloatValueJson(options, "sizePercentX"), dict->getFloatValueJson(options, "sizePercentY")));
  widget->setPositionPercent(kite::Vec2(dict->getFloatValueJson(options, "positionPercentX"),
                                        dict->getFloatValueJson(options, "positionPercentY")));
  // A true adaptScreen takes the window size and ignores width and height; content size is set
  // here whatever ignoreSize says.
  if (dict->getBooleanValueJson(options, "adaptScreen")) {
    widget->setContentSize(kite::Director::getInstance()->getWinSize());
  } else {
    widget->setContentSize(
        kite::Size(dict->getFloatValueJson(options, "width"), dict->getFloatValueJson(options, "height")));
  }
  widget->setTag(dict->getIntValueJson(options, "tag"));
  widget->setActionTag(dict->getIntValueJson(options, "actiontag"));
  widget->setTouchEnabled(dict->getBooleanValueJson(options, "touchAble"));
  // An absent name becomes "default", as an empty name does on the binary path.
  widget->setName(dict->getStringValueJson(options, "name", "default"));
  widget->setPosition(kite::Vec2(dict->getFloatValueJson(options, "x"), dict->getFloatValueJson(options, "y")));
  // The 1.0 default keeps an absent scale at full size.
  widget->setScaleX(dict->getFloatValueJson(options, "scaleX", 1.0f));
  widget->setScaleY(dict->getFloatValueJson(options, "scaleY", 1.0f));
  widget->setRotation(dict->getFloatValueJson(options, "rotation"));
  if (dict->checkObjectExistJson(options, "visible")) {
    widget->setVisible(dict->getBooleanValueJson(options, "visible"));
  }
  widget->setLocalZOrder(dict->getIntValueJson(options, "ZOrder"));

  const rapidjson::Value& layoutParameter = dict->getSubDictionaryJson(options, "layoutParameter");
  // The sub-dictionary is checked before building, and a null result leaves the widget's current
  // layout parameter in place.
  if (dict->checkObjectExistJson(layoutParameter)) {
    if (kite::ui::LayoutParameter* parameter =
            widget_reader_json_detail::layoutParameterFromJson(dict, layoutParameter)) {
      widget->setLayoutParameter(parameter);
    }
  }
}

// Opacity is touched only when present, falling back to the current value; colour and both flips
// are always set, and the anchor goes through setAnchorPointFromJson.
void WidgetReader::setColorPropsFromJsonDictionary(kite::ui::Widget* widget, const rapidjson::Value& options) {
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (widget == nullptr || dict == nullptr) return;
  if (dict->checkObjectExistJson(options, "opacity")) {
    // Narrowed to a byte: 300 would become 44.
    widget->setOpacity(static_cast<uint8_t>(dict->getIntValueJson(options, "opacity", widget->getOpacity())));
  }
  // Absent colour keys read white.
  widget->setColor(kite::Color3B(static_cast<uint8_t>(dict->getIntValueJson(options, "colorR", 255)),
                                 static_cast<uint8_t>(dict->getIntValueJson(options, "colorG", 255)),
                                 static_cast<uint8_t>(dict->getIntValueJson(options, "colorB", 255))));
  setAnchorPointFromJson(widget, options);
  widget->setFlippedX(dict->getBooleanValueJson(options, "flipX"));
  widget->setFlippedY(dict->getBooleanValueJson(options, "flipY"));
}

// Only the axes present change: with only anchorPointX 0 and a current anchor of (0.5, 0.5) the
// result is (0, 0.5). With neither key the widget is not touched.
void WidgetReader::setAnchorPointFromJson(kite::ui::Widget* widget, const rapidjson::Value& options) {
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  if (widget == nullptr || dict == nullptr) return;
  const bool hasX = dict->checkObjectExistJson(options, "anchorPointX");
  const bool hasY = dict->checkObjectExistJson(options, "anchorPointY");
  if (!hasX && !hasY) return;
  const kite::Vec2 current = widget->getAnchorPoint();
  widget->setAnchorPoint(kite::Vec2(hasX ? dict->getFloatValueJson(options, "anchorPointX", current.x) : current.x,
                                    hasY ? dict->getFloatValueJson(options, "anchorPointY", current.y) : current.y));
}

// key names the string in the resource object that holds the path; it is resolved as
// pathForTextureType does, LOCAL prefixed with the GUI file's folder, PLIST as written.
std::string WidgetReader::getResourcePathFromJson(const rapidjson::Value& resource, const std::string& key,
                                                  kite::ui::Widget::TextureResType type) {
  DictionaryHelper* dict = DictionaryHelper::getInstance();
  // Without the helper no path can be read, so the answer is empty.
  if (dict == nullptr) return std::string();
  // Absent, null and empty all give "", never the bare folder.
  return pathForTextureType(dict->getStringValueJson(resource, key.c_str(), ""), type);
}

}  // namespace editor
