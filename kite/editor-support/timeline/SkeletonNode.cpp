#include "editor-support/timeline/SkeletonNode.h"

#include <new>

#include "base/Create.h"

namespace editor {
namespace timeline {

SkeletonNode* SkeletonNode::create() {
  return kite::finishCreate(new (std::nothrow) SkeletonNode(), [](SkeletonNode* skeleton) { return skeleton->init(); });
}

bool SkeletonNode::init() {
  if (!BoneNode::init()) return false;
  _rackLength = 20;
  _rackWidth = 20;
  updateVertices();
  _rootSkeleton = this;
  return true;
}

SkeletonNode::~SkeletonNode() {
  for (auto& entry : _subBonesMap) setRootSkeleton(entry.second, nullptr);
  // A bone that joined under a name already taken has no entry but points
  // here too; it may outlive the skeleton.
  for (BoneNode* bone : getAllSubBones(this)) {
    if (bone->getRootSkeleton() == this) setRootSkeleton(bone, nullptr);
  }
}

}  // namespace timeline
}  // namespace editor
