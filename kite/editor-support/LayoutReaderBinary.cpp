// editor::LayoutReader: the older binary export of a panel.
#include "editor-support/KiteLoader.h"
#include "editor-support/LayoutReader.h"
#include "ui/Layout.h"

namespace editor {

// Reads the binary export in three steps. The base widget pass runs first, then one loop over the
// children collects colours, insets and the layout type into locals, and finally all of them are
// applied together. Every key comes as text, and any key that matches nothing is ignored.
void LayoutReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  using kite::ui::Layout;
  WidgetReader::setPropsFromBinary(widget, loader, options);
  auto* layout = dynamic_cast<Layout*>(widget);
  if (layout == nullptr) return;

  // Paired with endBasicProperties at the end; the loop's basic-property handling happens between
  // them.
  beginBasicProperties(layout);
  // Colours start black and the vector, insets and layout type start at zero. A key missing from
  // the export keeps these values, not the JSON export's defaults.
  kite::Color3B solid(0, 0, 0);
  kite::Color3B start(0, 0, 0);
  kite::Color3B end(0, 0, 0);
  kite::Vec2 colorVector;
  kite::Rect capInsets;
  int layoutType = 0;
  // Starts from the layout's own opacity, so a file without bgColorOpacity leaves it unchanged.
  int colorOpacity = layout->getBackGroundColorOpacity();
  // Through the short-entry helpers: an entry of fewer than three children
  // reads its missing ones as empty (no path, type 0), never its neighbours.
  const auto setImage = [&](KiteBinaryNode* entry) {
    const auto type = getResourceTypeFromBinary(loader, entry);
    layout->setBackGroundImage(getResourcePathFromBinary(loader, entry, type), type);
  };
  // The common keys come round a second time here, now with the colour ones.
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    // A key the basic-property handler consumes stops here; only the rest reaches the panel keys.
    if (setBasicPropertyFromBinary(layout, loader, child, key, value, CommonKeys::EXTENDED)) return;
    const std::string text = value;
    // Keeps only the low byte of the integer: "300" becomes 44.
    const auto byte = [&] { return static_cast<uint8_t>(textToInt(text)); };
    if (key == "adaptScreen") _isAdaptScreen = textToBool(text);
    else if (key == "clipAble") layout->setClippingEnabled(textToBool(text));
    else if (key == "backGroundScale9Enable") layout->setBackGroundImageScale9Enabled(textToBool(text));
    else if (key == "bgColorR") solid.r = byte();
    else if (key == "bgColorG") solid.g = byte();
    else if (key == "bgColorB") solid.b = byte();
    else if (key == "bgStartColorR") start.r = byte();
    else if (key == "bgStartColorG") start.g = byte();
    else if (key == "bgStartColorB") start.b = byte();
    else if (key == "bgEndColorR") end.r = byte();
    else if (key == "bgEndColorG") end.g = byte();
    else if (key == "bgEndColorB") end.b = byte();
    else if (key == "vectorX") colorVector.x = textToFloat(text);
    else if (key == "vectorY") colorVector.y = textToFloat(text);
    else if (key == "bgColorOpacity") colorOpacity = byte();
    else if (key == "colorType")
      layout->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(textToInt(text)));
    else if (key == "backGroundImageData") setImage(child);
    else if (key == "capInsetsX") capInsets.origin.x = textToFloat(text);
    else if (key == "capInsetsY") capInsets.origin.y = textToFloat(text);
    else if (key == "capInsetsWidth") capInsets.size.width = textToFloat(text);
    else if (key == "capInsetsHeight") capInsets.size.height = textToFloat(text);
    else if (key == "layoutType") layoutType = textToInt(text);
  });
  // Applied after the loop because each channel arrives as its own key, in any order.
  layout->setBackGroundColor(start, end);
  layout->setBackGroundColor(solid);
  layout->setBackGroundColorVector(colorVector);
  layout->setBackGroundColorOpacity(static_cast<uint8_t>(colorOpacity));
  // The image tint uses the reader's _color and _opacity; this loop sets neither of them.
  layout->setBackGroundImageColor(_color);
  layout->setBackGroundImageOpacity(static_cast<uint8_t>(_opacity));
  // Checked after the loop, since backGroundScale9Enable may come after the inset keys.
  if (layout->isBackGroundImageScale9Enabled()) layout->setBackGroundImageCapInsets(capInsets);
  layout->setLayoutType(static_cast<Layout::Type>(layoutType));
  endBasicProperties(layout);
}

}  // namespace editor
