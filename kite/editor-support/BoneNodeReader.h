#pragma once
// BoneNodeReader: the reader of skeleton bones (class "BoneNode"): the
// rack length and blend function of a flatbuffers::BoneOptions table, then
// the node part through editor::NodeReader. SkeletonNodeReader reads the
// same table into a skeleton.
#include <flatbuffers/flatbuffers.h>

#include "base/Ref.h"
#include "editor-support/NodeReaderProtocol.h"
#include "editor-support/ReaderSingleton.h"

class BoneNodeReader : public kite::Ref, public editor::NodeReaderProtocol {
 public:
  // The singleton, made on first use and never destroyed.
  static BoneNodeReader* getInstance() { return editor::readerInstance<BoneNodeReader>(); }
  // The object factory's creator, registered as "BoneNodeReader".
  static kite::Ref* createInstance() { return getInstance(); }

  ~BoneNodeReader() override = default;

  // A flatbuffers::BoneOptions table from the element; the blend function
  // is always written.
  flatbuffers::Offset<flatbuffers::Table> createOptionsWithFlatBuffers(
      const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder) override;
  // The bone's own part only: length and blend function; `node` must be a
  // bone.
  void setPropsWithFlatBuffers(kite::Node* node, const flatbuffers::Table* boneOptions) override;
  // A new bone with the own part applied, then the node part; autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* boneOptions) override;

 protected:
  BoneNodeReader() = default;

  // The own part and then the node part: a length set first is reshaped by
  // the node part's size and anchor point.
  kite::Node* applyToNewNode(kite::Node* node, const flatbuffers::Table* boneOptions);

  friend BoneNodeReader* editor::readerInstance<BoneNodeReader>();
};
