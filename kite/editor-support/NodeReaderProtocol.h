#pragma once
// editor::NodeReaderProtocol: what every reader of a scene-editor node kind
// offers. A reader converts the editor's XML element of its node kind into
// its options table of a .ksb buffer, and turns such a table back into a
// configured node.
//
// Readers derive from kite::Ref first and are found by name through the
// object factory ("<ClassName>Reader"); toNodeReader views the factory's
// object as a reader.
#include <flatbuffers/flatbuffers.h>

namespace tinyxml2 {
class XMLElement;
}

namespace kite {
class Node;
class Ref;
}  // namespace kite

namespace editor {

class NodeReaderProtocol {
 public:
  virtual ~NodeReaderProtocol() = default;

  // The offset of the reader's options table, written into `builder`.
  virtual flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) = 0;
  virtual void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) = 0;
  // The new node, autoreleased, or null.
  virtual kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* nodeOptions) = 0;
};

// The object as a node reader: null for a null object or one that is not a
// reader.
NodeReaderProtocol* toNodeReader(kite::Ref* object);

}  // namespace editor
