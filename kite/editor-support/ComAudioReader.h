#pragma once
// editor::ComAudioReader: the reader of "SimpleAudio" entries, a plain node
// carrying a sound component. The loader calls it directly (it is not
// registered by name): the component from the options table, then the node
// part. The sound component is not built yet, so such a node stays bare.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"

namespace kite {
class Component;
}

namespace editor {

class ComAudioReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, or null when it cannot be allocated.
  static ComAudioReader* getInstance();

  ~ComAudioReader() override = default;

  // Writes nothing yet: an empty offset.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies the node part (field 0) with the node reader.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* nodeOptions) override;
  // Null: the loader builds the node itself.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* nodeOptions) override;

  // The sound component of the options, or null (always, for now).
  kite::Component* createComAudioWithFlatBuffers(const flatbuffers::Table* nodeOptions);

 protected:
  ComAudioReader() = default;

  friend ComAudioReader* readerInstance<ComAudioReader>();
};

}  // namespace editor
