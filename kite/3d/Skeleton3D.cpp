/*
 * Builds a bone tree from node records depth first, keeping every bone in a list where it follows
 * its descendants, plus a map from name to bone, and refreshes world matrices by walking from each
 * root.
 */
#include "3d/Skeleton3D.h"

#include <new>

namespace kite {

Skeleton3D* Skeleton3D::create(const std::vector<NodeData*>& skeletonRoots) {
  auto* skeleton = new (std::nothrow) Skeleton3D();
  if (skeleton == nullptr) return nullptr;
  for (const NodeData* root : skeletonRoots) {
    Bone3D* bone = skeleton->createBoneSubtree(root);
    // A null root, or one whose bone cannot be made, is skipped rather than failing the skeleton.
    if (bone == nullptr) continue;
    bone->resetPose();
    skeleton->_rootBones.pushBack(bone);
  }
  skeleton->autorelease();
  return skeleton;
}

Skeleton3D::~Skeleton3D() {
  _bonesByName.clear();
  _bones.clear();
  _rootBones.clear();
}

// Children first, so the list holds every bone after its descendants.
Bone3D* Skeleton3D::createBoneSubtree(const NodeData* node) {
  if (node == nullptr) return nullptr;
  Bone3D* bone = Bone3D::create(node->id);
  if (bone == nullptr) return nullptr;
  for (const NodeData* childNode : node->children) {
    Bone3D* child = createBoneSubtree(childNode);
    if (child == nullptr) continue;
    bone->addChildBone(child);
    child->setParentBone(bone);
  }
  _bones.pushBack(bone);
  // emplace keeps the first bone of a name, so a later duplicate stays in the list but cannot be
  // found by name.
  _bonesByName.emplace(bone->getName(), bone);
  bone->setOriPose(node->transform);
  return bone;
}

Bone3D* Skeleton3D::getBoneByName(const std::string& name) const {
  const auto found = _bonesByName.find(name);
  return found == _bonesByName.end() ? nullptr : found->second;
}

void Skeleton3D::updateBoneMatrix() {
  for (Bone3D* root : _rootBones) {
    root->markWorldDirty(true);
    root->updateWorldTree();
  }
}

}  // namespace kite
