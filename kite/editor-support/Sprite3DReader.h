#pragma once
// editor::Sprite3DReader: the reader of 3D sprites (class "Sprite3D"): the
// model, its animation played for ever on request, colour and opacity, then
// the 3D node part through editor::Node3DReader.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace editor {

class Sprite3DReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static Sprite3DReader* getInstance();
  // The object factory's creator, registered as "Sprite3DReader".
  static kite::Ref* createInstance();

  ~Sprite3DReader() override = default;

  // A flatbuffers::Sprite3DOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::Sprite3DOptions table to `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* sprite3DOptions) override;
  // A new 3D sprite, its model loaded when the file exists, with the table
  // applied; autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* sprite3DOptions) override;

 protected:
  Sprite3DReader() = default;
};

}  // namespace editor
