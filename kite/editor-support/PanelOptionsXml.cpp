/*
 * Converts a container element's panel settings from the editor's XML into fields kept for a later
 * flatbuffers write, and reads the scroll part used by scroll and list views. read walks the
 * attributes, then the child elements, and hands whatever it does not know to the caller's
 * callbacks; the nine-slice and image parts parse their own pieces.
 */
#include "editor-support/PanelOptionsXml.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "editor-support/CommonOptionsXml.h"

namespace editor {

namespace panel_options_xml_detail {

// "R", "G" and "B" of a colour element, each C atoi kept to its low byte.
flatbuffers::Color readColorElement(const tinyxml2::XMLElement* element, const flatbuffers::Color& current) {
  // Each channel starts from the current colour, so the value passed in is what a channel keeps
  // when readByteAttribute leaves it unchanged; the result's alpha is fixed at 255.
  uint8_t r = current.r(), g = current.g(), b = current.b();
  readByteAttribute(element, "R", &r);
  readByteAttribute(element, "G", &g);
  readByteAttribute(element, "B", &b);
  return flatbuffers::Color(255, r, g, b);
}

}  // namespace panel_options_xml_detail

void PanelOptionsXml::read(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder& builder,
                           const std::function<int(const std::string&)>& resourceTypeOf,
                           const std::function<void(const std::string& name, const char* value)>& otherAttribute,
                           const std::function<void(const tinyxml2::XMLElement* child)>& otherChild) {
  using panel_options_xml_detail::readColorElement;
  if (element == nullptr) return;
  for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
       attribute = attribute->Next()) {
    const std::string name = attribute->Name();
    const char* value = attribute->Value();
    // The uint8_t conversion wraps, so a "BackColorAlpha" of 300 becomes 44, and atoi reads
    // non-numeric text as 0; an attribute the nine-slice part takes never reaches otherAttribute.
    if (name == "ClipAble") clipAble = isEditorTrue(value);
    else if (name == "ComboBoxIndex") colorType = std::atoi(value);
    else if (name == "BackColorAlpha") bgColorOpacity = static_cast<uint8_t>(std::atoi(value));
    else if (nineSlice.readAttribute(name, value)) continue;
    else if (otherAttribute) otherAttribute(name, value);
  }
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    const std::string name = child->Name();
    if (name == "Size") {
      nineSlice.readSize(child);
    } else if (name == "SingleColor") {
      bgColor = readColorElement(child, bgColor);
    } else if (name == "EndColor") {
      bgEndColor = readColorElement(child, bgEndColor);
    } else if (name == "FirstColor") {
      bgStartColor = readColorElement(child, bgStartColor);
    } else if (name == "ColorVector") {
      // Starts from the current vector, as the colours start from theirs.
      float x = colorVector.x(), y = colorVector.y();
      readFloatAttribute(child, "ScaleX", &x);
      readFloatAttribute(child, "ScaleY", &y);
      colorVector = flatbuffers::ColorVector(x, y);
    } else if (name == "FileData") {
      image.read(child, resourceTypeOf);
      // Runs after every FileData child, so each one of sprite-frame type appends its own sheet to
      // the serializer's list.
      image.addSpriteSheet(builder);
    } else if (otherChild) {
      otherChild(child);
    }
  }
}

bool ScrollOptionsXml::readAttribute(const std::string& name, const char* value) {
  if (name != "IsBounceEnabled") return false;
  bounceEnable = isEditorTrue(value);
  return true;
}

bool ScrollOptionsXml::readChild(const tinyxml2::XMLElement* child) {
  // False for any other child, which the caller then handles itself.
  if (std::string(child->Name()) != "InnerNodeSize") return false;
  float width = innerSize.width(), height = innerSize.height();
  readFloatAttribute(child, "Width", &width);
  readFloatAttribute(child, "Height", &height);
  innerSize = flatbuffers::SizeData(width, height);
  return true;
}

}  // namespace editor
