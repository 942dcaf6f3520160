#pragma once
// editor::SpriteReader: the reader of sprites (class "Sprite"): the image,
// a file or a sprite frame, the blend function, then the node part through
// editor::NodeReader, and last the colour, opacity and flips the sprite
// reads itself.
#include <string>

#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace editor {

class SpriteReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static SpriteReader* getInstance();
  // The object factory's creator, registered as "SpriteReader".
  static kite::Ref* createInstance();

  ~SpriteReader() override = default;

  // A flatbuffers::SpriteOptions table from the element; the blend function
  // is always written.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies a flatbuffers::SpriteOptions table to the sprite `node`.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* spriteOptions) override;
  // A new sprite with the table applied, autoreleased; null when no sprite
  // can be made.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* spriteOptions) override;

  // The resource type of an editor "Type" text (the serializer's rule).
  int getResourceType(const std::string& key);

 protected:
  SpriteReader() = default;
};

}  // namespace editor
