#include "editor-support/Node3DReader.h"

#include "editor-support/KsbAccess.h"

namespace editor {

Node3DReader* Node3DReader::getInstance() {
  static Node3DReader* instance = new Node3DReader();
  return instance;
}

flatbuffers::Offset<flatbuffers::Table> Node3DReader::createOptionsWithFlatBuffers(const tinyxml2::XMLElement*,
                                                                                   flatbuffers::FlatBufferBuilder* builder) {
  return flatbuffers::Offset<flatbuffers::Table>(flatbuffers::CreateNode3DOptions(*builder).o);
}

void Node3DReader::setPropsWithFlatBuffers(kite::Node*, const flatbuffers::Table*) {}

kite::Node* Node3DReader::createNodeWithFlatBuffers(const flatbuffers::Table*) { return nullptr; }

}  // namespace editor
