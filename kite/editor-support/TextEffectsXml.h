#pragma once
// The outline and shadow of a text in the editor's XML: "OutlineEnabled",
// "OutlineSize", "ShadowEnabled", "ShadowOffsetX"/"Y" and
// "ShadowBlurRadius" among the element's attributes, and its "OutlineColor"
// and "ShadowColor" children. The text and button readers share it.
#include <string>

#include "editor-support/ksb_generated.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

struct TextEffectsXml {
  bool outlineEnabled = false;
  int outlineSize = 1;
  // Opaque black unless the element says otherwise.
  flatbuffers::Color outlineColor = flatbuffers::Color(255, 0, 0, 0);
  bool shadowEnabled = false;
  float shadowOffsetX = 2.0f, shadowOffsetY = -2.0f;
  int shadowBlurRadius = 0;
  flatbuffers::Color shadowColor = flatbuffers::Color(255, 0, 0, 0);

  // True when the attribute is one of the effect ones (C atoi and atof;
  // only "True" is true).
  bool readAttribute(const std::string& name, const char* value);
  // True when the element is a colour child: its "A", "R", "G" and "B",
  // each C atoi keeping the low byte, over the colour.
  bool readChild(const tinyxml2::XMLElement* element);
};

}  // namespace editor
