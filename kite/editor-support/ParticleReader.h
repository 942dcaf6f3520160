#pragma once
// editor::ParticleReader: the reader of 2D particle effects (class
// "Particle"): a quad particle system from its property list with the
// editor's blend function, or a plain node in its place when the list is
// missing. The node part goes through editor::NodeReader.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace editor {

class ParticleReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static ParticleReader* getInstance();
  // The object factory's creator, registered as "ParticleReader".
  static kite::Ref* createInstance();

  ~ParticleReader() override = default;

  // A flatbuffers::ParticleSystemOptions table from the element; the blend
  // function is always written.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // The blend function (only on a quad particle system), then the node part.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* particleOptions) override;
  // The system, GROUPED, when its list exists; a plain node when it does
  // not; null when the list exists but gives no system. Autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* particleOptions) override;

 protected:
  ParticleReader() = default;
};

}  // namespace editor
