// editor::WidgetReader: the older binary export's common keys, the recorded
// values around them and its resource entries.
#include "base/Director.h"
#include "editor-support/GUIReader.h"
#include "editor-support/KiteLoader.h"
#include "editor-support/WidgetReader.h"
#include "ui/LayoutParameter.h"

namespace editor {

// Seeds the buffered fields from the widget, passes each child key through the basic key set, then
// commits size, position, colour, opacity and anchor in one pass, so their order within the record
// does not matter.
void WidgetReader::setPropsFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* options) {
  if (widget == nullptr) return;
  beginBasicProperties(widget);
  forEachBinaryChild(loader, options, [&](KiteBinaryNode* child, const std::string& key, const char* value) {
    setBasicPropertyFromBinary(widget, loader, child, key, value, CommonKeys::BASIC);
  });
  endBasicProperties(widget);
}

// Reports whether the key was consumed. Sizes, percents, position, opacity, colour and anchor go
// to fields that endBasicProperties applies; the rest go straight to the widget. With
// CommonKeys::BASIC the search ends after layoutParameter, so "opacity" returns false there but
// sets _opacity under any other key set.
bool WidgetReader::setBasicPropertyFromBinary(kite::ui::Widget* widget, KiteLoader* loader, KiteBinaryNode* child,
                                              const std::string& key, const char* value, CommonKeys keys) {
  using kite::ui::Widget;
  // A child with no value reads as an empty string, so the conversions and the empty-name check
  // never see null.
  const std::string text = value != nullptr ? value : "";
  if (key == "ignoreSize") widget->ignoreContentAdaptWithSize(textToBool(text));
  else if (key == "sizeType") widget->setSizeType(static_cast<Widget::SizeType>(textToInt(text)));
  else if (key == "positionType") widget->setPositionType(static_cast<Widget::PositionType>(textToInt(text)));
  else if (key == "sizePercentX") _sizePercentX = textToFloat(text);
  else if (key == "sizePercentY") _sizePercentY = textToFloat(text);
  else if (key == "positionPercentX") _positionPercentX = textToFloat(text);
  else if (key == "positionPercentY") _positionPercentY = textToFloat(text);
  else if (key == "width") _width = textToFloat(text);
  else if (key == "height") _height = textToFloat(text);
  else if (key == "tag") widget->setTag(textToInt(text));
  else if (key == "actiontag") widget->setActionTag(textToInt(text));
  else if (key == "touchAble") widget->setTouchEnabled(textToBool(text));
  else if (key == "name") widget->setName(text.empty() ? "default" : text);
  else if (key == "x") _position.x = textToFloat(text);
  else if (key == "y") _position.y = textToFloat(text);
  else if (key == "scaleX") widget->setScaleX(textToFloat(text));
  else if (key == "scaleY") widget->setScaleY(textToFloat(text));
  else if (key == "rotation") widget->setRotation(textToFloat(text));
  else if (key == "visible") widget->setVisible(textToBool(text));
  else if (key == "ZOrder") widget->setLocalZOrder(textToInt(text));
  else if (key == "layoutParameter") setLayoutParameterFromBinary(widget, loader, child);
  else if (keys == CommonKeys::BASIC) return false;
  else if (key == "opacity") _opacity = textToInt(text);
  else if (key == "colorR") _color.r = static_cast<uint8_t>(textToInt(text));
  else if (key == "colorG") _color.g = static_cast<uint8_t>(textToInt(text));
  else if (key == "colorB") _color.b = static_cast<uint8_t>(textToInt(text));
  else if (key == "flipX") widget->setFlippedX(textToBool(text));
  else if (key == "flipY") widget->setFlippedY(textToBool(text));
  else if (key == "anchorPointX") _anchorPoint.x = textToFloat(text);
  else if (key == "anchorPointY") _anchorPoint.y = textToFloat(text);
  else return false;
  return true;
}

// Both parameters are built first because the type key may come after the keys that fill them;
// gravity goes to the linear one, names and align to the relative one, the margin to both.
void WidgetReader::setLayoutParameterFromBinary(kite::ui::Widget* widget, KiteLoader* loader,
                                                KiteBinaryNode* parameter) {
  using kite::ui::LinearLayoutParameter;
  using kite::ui::RelativeLayoutParameter;
  LinearLayoutParameter* linear = LinearLayoutParameter::create();
  RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
  if (linear == nullptr || relative == nullptr) return;
  kite::ui::Margin margin;
  // Stays -1 when the record has no type key, so neither parameter is attached.
  int type = -1;
  forEachBinaryChild(loader, parameter, [&](KiteBinaryNode*, const std::string& key, const char* value) {
    const std::string text = value;
    if (key == "type") type = textToInt(text);
    else if (key == "gravity") linear->setGravity(static_cast<LinearLayoutParameter::LinearGravity>(textToInt(text)));
    else if (key == "relativeName") relative->setRelativeName(text);
    else if (key == "relativeToName") relative->setRelativeToWidgetName(text);
    else if (key == "align") relative->setAlign(static_cast<RelativeLayoutParameter::RelativeAlign>(textToInt(text)));
    else if (key == "marginLeft") margin.left = textToFloat(text);
    else if (key == "marginTop") margin.top = textToFloat(text);
    else if (key == "marginRight") margin.right = textToFloat(text);
    else if (key == "marginDown") margin.bottom = textToFloat(text);
  });
  linear->setMargin(margin);
  relative->setMargin(margin);
  // Type 2 attaches the relative parameter and 1 the linear one; any other type leaves the
  // widget's layout parameter as it was.
  if (type == 2) widget->setLayoutParameter(relative);
  else if (type == 1) widget->setLayoutParameter(linear);
}

// Must run before the key loop: absent keys then leave position, opacity and anchor at the
// widget's own values, while colour is reset to white on both the field and the widget.
void WidgetReader::beginBasicProperties(kite::ui::Widget* widget) {
  _position = widget->getPosition();
  _color = kite::Color3B(255, 255, 255);
  widget->setColor(_color);
  _opacity = widget->getOpacity();
  _anchorPoint = widget->getAnchorPoint();
}

// ignoreSize was applied to the widget during the loop, so the content-size check below sees its
// final value whatever order the keys came in.
void WidgetReader::endBasicProperties(kite::ui::Widget* widget) {
  widget->setPositionPercent(kite::Vec2(_positionPercentX, _positionPercentY));
  widget->setSizePercent(kite::Vec2(_sizePercentX, _sizePercentY));
  // With screen adaptation the window size replaces any width and height from the record.
  if (_isAdaptScreen) {
    const kite::Size window = kite::Director::getInstance()->getWinSize();
    _width = window.width;
    _height = window.height;
  }
  widget->setColor(_color);
  // The int is narrowed to a byte: 255 stays 255, 300 becomes 44.
  widget->setOpacity(static_cast<uint8_t>(_opacity));
  if (!widget->isIgnoreContentAdaptWithSize()) widget->setContentSize(kite::Size(_width, _height));
  widget->setPosition(_position);
  widget->setAnchorPoint(_anchorPoint);
}

// A null loader or entry, or an index outside 0 to the child count minus one, gives an empty
// string instead of touching the child array.
const char* WidgetReader::binaryChildValue(KiteLoader* loader, KiteBinaryNode* entry, int index) {
  if (loader == nullptr || entry == nullptr || index < 0 || index >= entry->getChildNum(loader)) return "";
  return entry->getChildArray(loader)[index].getValue(loader);
}

kite::ui::Widget::TextureResType WidgetReader::getResourceTypeFromBinary(KiteLoader* loader,
                                                                         KiteBinaryNode* resource) {
  // The texture type is the entry's third child (index 2), read as an integer.
  return static_cast<kite::ui::Widget::TextureResType>(textToInt(binaryChildValue(loader, resource, 2)));
}

std::string WidgetReader::getResourcePathFromBinary(KiteLoader* loader, KiteBinaryNode* resource,
                                                    kite::ui::Widget::TextureResType type) {
  const std::string text = binaryChildValue(loader, resource, 0);
  // The path is the first child; text shorter than three characters gives an empty path, so "ab"
  // returns "" while "a.png" is resolved by type.
  return text.size() < 3 ? std::string() : pathForTextureType(text, type);
}

std::string WidgetReader::guiFilePath() {
  const GUIReader* guiReader = GUIReader::getInstance();
  return guiReader != nullptr ? guiReader->getFilePath() : std::string();
}

// LOCAL joins the GUI file's folder and the text with no separator added: "ui/" and "btn.png" give
// "ui/btn.png". PLIST returns the text unchanged; any other type gives an empty string.
std::string WidgetReader::pathForTextureType(const std::string& text, kite::ui::Widget::TextureResType type) {
  if (text.empty()) return text;
  switch (type) {
    case kite::ui::Widget::TextureResType::LOCAL:
      return guiFilePath() + text;
    case kite::ui::Widget::TextureResType::PLIST:
      return text;
  }
  return std::string();
}

}  // namespace editor
