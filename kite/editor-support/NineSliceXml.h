#pragma once
// The nine-slice settings of a widget element in the editor's XML: the
// "Scale9Enable" switch and "Scale9Origin…"/"Scale9Width"/"Scale9Height"
// insets among its attributes, and its "Size" child, which counts only once
// the switch is on. The image widgets' readers share it.
#include <string>

#include "editor-support/ksb_generated.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

struct NineSliceXml {
  bool enabled = false;
  float capX = 0.0f, capY = 0.0f, capWidth = 0.0f, capHeight = 0.0f;
  float width = 0.0f, height = 0.0f;

  // True when the attribute is one of the nine-slice ones. "Scale9Enable"
  // only turns the switch on: a later other text leaves it on.
  bool readAttribute(const std::string& name, const char* value);
  // A "Size" element: "X" and "Y", read only while the switch is on.
  void readSize(const tinyxml2::XMLElement* element);

  flatbuffers::CapInsets capInsets() const { return flatbuffers::CapInsets(capX, capY, capWidth, capHeight); }
  flatbuffers::SizeData size() const { return flatbuffers::SizeData(width, height); }
};

}  // namespace editor
