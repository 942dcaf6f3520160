#pragma once
// editor::Particle3DReader: the reader of 3D particle systems (class
// "Particle3D"): a system compiled from its particle script, started once
// made; the 3D node part goes through editor::Node3DReader.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"

namespace editor {

class Particle3DReader : public kite::Ref, public NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static Particle3DReader* getInstance();
  // The object factory's creator, registered as "Particle3DReader".
  static kite::Ref* createInstance();

  ~Particle3DReader() override = default;

  // A flatbuffers::Particle3DOptions table from the element.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Applies the 3D node part.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* particle3DOptions) override;
  // A new particle system, its script loaded when the file exists, with the
  // table applied and started (also without a script); autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* particle3DOptions) override;

 protected:
  Particle3DReader() = default;
};

}  // namespace editor
