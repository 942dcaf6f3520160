#pragma once
// SkeletonNodeReader: the reader of skeletons (class "SkeletonNode"): the
// bone reader's table and apply, into an editor::timeline::SkeletonNode.
#include "editor-support/BoneNodeReader.h"

class SkeletonNodeReader : public BoneNodeReader {
 public:
  static SkeletonNodeReader* getInstance() { return editor::readerInstance<SkeletonNodeReader>(); }
  // The object factory's creator, registered as "SkeletonNodeReader".
  static kite::Ref* createInstance() { return getInstance(); }

  ~SkeletonNodeReader() override = default;

  // A new skeleton with the table applied; autoreleased.
  kite::Node* createNodeWithFlatBuffers(const flatbuffers::Table* boneOptions) override;

 protected:
  SkeletonNodeReader() = default;

  friend SkeletonNodeReader* editor::readerInstance<SkeletonNodeReader>();
};
