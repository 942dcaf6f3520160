/*
 * Reads a node's common options from the editor's XML element into plain fields and writes them as
 * a WidgetOptions table. read applies each known attribute through text helpers based on C atof
 * and atoi, then handles the known child elements. Each known value overwrites the field's start
 * value. write adds the layout table and strings to the builder before it builds the WidgetOptions
 * table.
 */
#include "editor-support/CommonOptionsXml.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace editor {

namespace common_options_xml_detail {

// Any other attribute name is left alone.
void readLayoutAttribute(const std::string& name, const char* value, KsbLayoutOptions* layout) {
  // Boolean flags count as true only for exactly "True". Edge names are stored as text unchanged.
  if (name == "PositionPercentXEnabled") layout->positionPercentXEnabled = isEditorTrue(value);
  else if (name == "PositionPercentYEnabled") layout->positionPercentYEnabled = isEditorTrue(value);
  else if (name == "PercentWidthEnabled") layout->percentWidthEnabled = isEditorTrue(value);
  else if (name == "PercentHeightEnabled") layout->percentHeightEnabled = isEditorTrue(value);
  else if (name == "StretchWidthEnable") layout->stretchWidthEnable = isEditorTrue(value);
  else if (name == "StretchHeightEnable") layout->stretchHeightEnable = isEditorTrue(value);
  else if (name == "HorizontalEdge") layout->horizontalEdge = value;
  else if (name == "VerticalEdge") layout->verticalEdge = value;
  else if (name == "LeftMargin") layout->leftMargin = static_cast<float>(std::atof(value));
  else if (name == "RightMargin") layout->rightMargin = static_cast<float>(std::atof(value));
  else if (name == "TopMargin") layout->topMargin = static_cast<float>(std::atof(value));
  else if (name == "BottomMargin") layout->bottomMargin = static_cast<float>(std::atof(value));
}

}  // namespace common_options_xml_detail

// A missing attribute leaves the target unchanged, so the start value or an earlier value
// survives.
void readFloatAttribute(const tinyxml2::XMLElement* element, const char* name, float* target) {
  if (const char* value = element->Attribute(name)) *target = static_cast<float>(std::atof(value));
}

void readByteAttribute(const tinyxml2::XMLElement* element, const char* name, uint8_t* target) {
  // The atoi result is cut to its low byte: "300" gives 44 and "-1" gives 255.
  if (const char* value = element->Attribute(name)) *target = static_cast<uint8_t>(std::atoi(value));
}

// A null text is false, and so is "true" or "TRUE".
bool isEditorTrue(const char* text) { return text != nullptr && std::strcmp(text, "True") == 0; }

void CommonOptionsXml::read(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return;
  for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
       attribute = attribute->Next()) {
    const std::string attributeName = attribute->Name();
    const char* value = attribute->Value();
    // A repeated attribute overwrites the earlier one, since attributes are read in document
    // order.
    if (attributeName == "Name") name = value;
    else if (attributeName == "ActionTag") actionTag = static_cast<int>(std::atol(value));
    else if (attributeName == "RotationSkewX") skewX = static_cast<float>(std::atof(value));
    else if (attributeName == "RotationSkewY") skewY = static_cast<float>(std::atof(value));
    else if (attributeName == "FlipX") flipX = isEditorTrue(value);
    else if (attributeName == "FlipY") flipY = isEditorTrue(value);
    else if (attributeName == "ZOrder") zOrder = std::atoi(value);
    else if (attributeName == "VisibleForFrame") visible = isEditorTrue(value);
    else if (attributeName == "Alpha") alpha = static_cast<uint8_t>(std::atoi(value));
    else if (attributeName == "Tag") tag = std::atoi(value);
    else if (attributeName == "TouchEnable") touchEnabled = isEditorTrue(value);
    else if (attributeName == "UserData") customProperty = value;
    else if (attributeName == "FrameEvent") frameEvent = value;
    else if (attributeName == "CallBackType") callBackType = value;
    else if (attributeName == "CallBackName") callBackName = value;
    // Layout attributes; the rest ("Rotation", "Visible", ...) is ignored.
    else common_options_xml_detail::readLayoutAttribute(attributeName, value, &layout);
  }

  // Child elements are read after all attributes, so their values win over any attribute that sets
  // the same field.
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    const std::string childName = child->Name();
    if (childName == "Position") {
      readFloatAttribute(child, "X", &positionX);
      readFloatAttribute(child, "Y", &positionY);
    } else if (childName == "Scale") {
      readFloatAttribute(child, "ScaleX", &scaleX);
      readFloatAttribute(child, "ScaleY", &scaleY);
    } else if (childName == "AnchorPoint") {
      // The editor writes the anchor with the scale's attribute names.
      readFloatAttribute(child, "ScaleX", &anchorX);
      readFloatAttribute(child, "ScaleY", &anchorY);
    } else if (childName == "CColor") {
      readByteAttribute(child, "A", &colorA);
      readByteAttribute(child, "R", &colorR);
      readByteAttribute(child, "G", &colorG);
      readByteAttribute(child, "B", &colorB);
    } else if (childName == "Size") {
      readFloatAttribute(child, "X", &width);
      readFloatAttribute(child, "Y", &height);
    } else if (childName == "PrePosition") {
      // The percentage position and size go into the layout fields, not the absolute position and
      // size.
      readFloatAttribute(child, "X", &layout.positionPercentX);
      readFloatAttribute(child, "Y", &layout.positionPercentY);
    } else if (childName == "PreSize") {
      readFloatAttribute(child, "X", &layout.percentWidth);
      readFloatAttribute(child, "Y", &layout.percentHeight);
    }
  }
}

flatbuffers::Offset<flatbuffers::WidgetOptions> CommonOptionsXml::write(flatbuffers::FlatBufferBuilder& builder,
                                                                       bool withCallbacks) const {
  // The layout table and every string are finished first, because the builder needs nested objects
  // complete before CreateWidgetOptions starts its table.
  const auto layoutTable = layout.write(builder);
  const auto nameString = builder.CreateString(name);
  const auto frameEventString = builder.CreateString(frameEvent);
  const auto customPropertyString = builder.CreateString(customProperty);
  // A default offset is 0, so without callbacks both callback fields stay absent from the table.
  flatbuffers::Offset<flatbuffers::String> callBackTypeString;
  flatbuffers::Offset<flatbuffers::String> callBackNameString;
  if (withCallbacks) {
    callBackTypeString = builder.CreateString(callBackType);
    callBackNameString = builder.CreateString(callBackName);
  }
  // These small structures are built on the stack and passed by pointer to be stored inline in the
  // table.
  const flatbuffers::RotationSkew rotationSkew(skewX, skewY);
  const flatbuffers::Position position(positionX, positionY);
  const flatbuffers::Scale scale(scaleX, scaleY);
  const flatbuffers::AnchorPoint anchorPoint(anchorX, anchorY);
  const flatbuffers::Color color(colorA, colorR, colorG, colorB);
  const flatbuffers::SizeData size(width, height);
  // The literal false after flipY is the ignoreSize field.
  return flatbuffers::CreateWidgetOptions(builder, nameString, actionTag, &rotationSkew, zOrder, visible, alpha, tag,
                                          &position, &scale, &anchorPoint, &color, &size, flipX, flipY, false,
                                          touchEnabled, frameEventString, customPropertyString, callBackTypeString,
                                          callBackNameString, layoutTable);
}

}  // namespace editor
