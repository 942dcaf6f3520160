#pragma once
// ArmatureNodeReader: the reader of armature nodes (class "ArmatureNode"):
// the node names an armature export file, which the armature data manager
// loads, and a movement to start. The node part goes through
// editor::NodeReader.
#include <flatbuffers/flatbuffers.h>

#include <string>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"

class ArmatureNodeReader : public kite::Ref, public editor::NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static ArmatureNodeReader* getInstance() { return editor::readerInstance<ArmatureNodeReader>(); }
  // The object factory's creator, registered as "ArmatureNodeReader".
  static kite::Ref* createInstance() { return getInstance(); }

  ~ArmatureNodeReader() override = default;

  // A flatbuffers::ArmatureNodeOptions table from the element; each bool is
  // stored only when false.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // Loads the export file into the armature (which must be an
  // editor::Armature) and starts its movement; a missing file leaves it
  // empty. The node part is not applied here.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* armatureOptions) override;
  // An empty armature with the own part, then the node part; autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* armatureOptions) override;

  // The armature's name in a stored path: the last component, without its
  // extension.
  static std::string armatureNameOf(const std::string& path);

 protected:
  ArmatureNodeReader() = default;

  friend ArmatureNodeReader* editor::readerInstance<ArmatureNodeReader>();
};
