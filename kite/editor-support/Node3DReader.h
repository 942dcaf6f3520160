#pragma once
// editor::Node3DReader: the reader of the 3D node part (position, rotation
// and scale in 3D, camera flag mode) that the 3D readers hand over to it.
// For now it holds only what the user camera reader calls: an empty
// flatbuffers::Node3DOptions table from the XML and an apply that sets
// nothing.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace editor {

class Node3DReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static Node3DReader* getInstance();

  ~Node3DReader() override = default;

  // An empty flatbuffers::Node3DOptions table.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Sets nothing yet.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* node3DOptions) override;
  // Null: no 3D node is made here yet.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* node3DOptions) override;

 protected:
  Node3DReader() = default;
};

}  // namespace editor
