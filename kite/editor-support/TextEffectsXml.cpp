/*
 * Maps the editor XML's outline and shadow attributes and colour children onto TextEffectsXml's
 * fields, which start at the header's defaults. Each reader returns whether it recognised its
 * input, so a caller can offer every attribute and child to it first and handle only what it
 * declines.
 */
#include "editor-support/TextEffectsXml.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "editor-support/CommonOptionsXml.h"

namespace editor {

bool TextEffectsXml::readAttribute(const std::string& name, const char* value) {
  if (name == "OutlineEnabled") outlineEnabled = isEditorTrue(value);
  else if (name == "OutlineSize") outlineSize = std::atoi(value);
  else if (name == "ShadowEnabled") shadowEnabled = isEditorTrue(value);
  else if (name == "ShadowOffsetX") shadowOffsetX = static_cast<float>(std::atof(value));
  else if (name == "ShadowOffsetY") shadowOffsetY = static_cast<float>(std::atof(value));
  else if (name == "ShadowBlurRadius") shadowBlurRadius = std::atoi(value);
  else return false;
  return true;
}

bool TextEffectsXml::readChild(const tinyxml2::XMLElement* element) {
  flatbuffers::Color* color = nullptr;
  if (std::strcmp(element->Name(), "OutlineColor") == 0) color = &outlineColor;
  else if (std::strcmp(element->Name(), "ShadowColor") == 0) color = &shadowColor;
  else return false;
  // Channels start from the current colour, so a channel the child leaves out keeps its earlier
  // value; for example, the default black keeps A at 255.
  uint8_t a = color->a(), r = color->r(), g = color->g(), b = color->b();
  readByteAttribute(element, "A", &a);
  readByteAttribute(element, "R", &r);
  readByteAttribute(element, "G", &g);
  readByteAttribute(element, "B", &b);
  *color = flatbuffers::Color(a, r, g, b);
  return true;
}

}  // namespace editor
