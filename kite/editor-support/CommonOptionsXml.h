#pragma once
// The common options of a node as the editor's XML element describes them
// (attributes in document order, then child elements in order; a repeated
// one overwrites), written as a flatbuffers::WidgetOptions table. The node
// reader and the widget reader both convert through it; only the widget
// reader writes the callback fields.
#include <cstdint>
#include <string>

#include "editor-support/KsbLayoutOptions.h"

namespace tinyxml2 {
class XMLElement;
}

namespace editor {

struct CommonOptionsXml {
  std::string name;
  std::string frameEvent;
  std::string customProperty;
  std::string callBackType;
  std::string callBackName;
  int actionTag = 0;
  float skewX = 0.0f;
  float skewY = 0.0f;
  int zOrder = 0;
  bool visible = true;
  uint8_t alpha = 255;
  int tag = 0;
  bool flipX = false;
  bool flipY = false;
  bool touchEnabled = false;
  float positionX = 0.0f, positionY = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float anchorX = 0.0f, anchorY = 0.0f;
  uint8_t colorA = 255, colorR = 255, colorG = 255, colorB = 255;
  float width = 0.0f, height = 0.0f;
  KsbLayoutOptions layout;

  // Reads what the element holds over the start values; null reads nothing.
  void read(const tinyxml2::XMLElement* element);

  // Builder order: the layout table, then the strings name, frameEvent,
  // customProperty (and callBackType, callBackName with `withCallbacks`,
  // even when empty), then the table. ignoreSize is always false and the
  // six structures are always stored.
  flatbuffers::Offset<flatbuffers::WidgetOptions> write(flatbuffers::FlatBufferBuilder& builder,
                                                       bool withCallbacks) const;
};

// Whether an editor boolean text is true: exactly "True".
bool isEditorTrue(const char* text);

// Set `target` from the attribute (C atof; C atoi kept to its low byte)
// when the element has it.
void readFloatAttribute(const tinyxml2::XMLElement* element, const char* name, float* target);
void readByteAttribute(const tinyxml2::XMLElement* element, const char* name, uint8_t* target);

}  // namespace editor
