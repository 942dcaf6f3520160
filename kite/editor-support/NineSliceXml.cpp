/*
 * Collects the nine-slice switch, the cap insets and the size from an editor element's attributes
 * and its "Size" child, for the image widget readers to write.
 */
#include "editor-support/NineSliceXml.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "editor-support/CommonOptionsXml.h"

namespace editor {

bool NineSliceXml::readAttribute(const std::string& name, const char* value) {
  const float number = static_cast<float>(std::atof(value));
  // Every attribute is parsed with atof, but only the four inset names use the number. Once
  // "Scale9Enable" turns the switch on, later text cannot turn it off.
  if (name == "Scale9Enable") enabled = enabled || isEditorTrue(value);
  else if (name == "Scale9OriginX") capX = number;
  else if (name == "Scale9OriginY") capY = number;
  else if (name == "Scale9Width") capWidth = number;
  else if (name == "Scale9Height") capHeight = number;
  else return false;
  return true;
}

void NineSliceXml::readSize(const tinyxml2::XMLElement* element) {
  // Width and height stay 0 unless the switch was already on when this is called.
  if (!enabled) return;
  readFloatAttribute(element, "X", &width);
  readFloatAttribute(element, "Y", &height);
}

}  // namespace editor
