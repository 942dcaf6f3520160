#pragma once
// editor::ComAudioReader: the reader of "SimpleAudio" entries, a plain node
// carrying a sound component. The loader calls it directly (it is not
// registered by name): the component from the options table, then the node
// part.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace editor {

class ComAudio;

class ComAudioReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static ComAudioReader* getInstance();

  ~ComAudioReader() override = default;

  // A flatbuffers::ComAudioOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies the node part (field 0) with the node reader.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* audioOptions) override;
  // Null: the loader builds the node itself.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* audioOptions) override;

  // The sound component of the options: its file (only for a plain file,
  // resource type 0), loop flag and name. Volume and enabled are not
  // applied. Null when the component cannot be made.
  ComAudio* createComAudioWithFlatBuffers(const flatbuffers::Table* audioOptions);

 protected:
  ComAudioReader() = default;
};

}  // namespace editor
