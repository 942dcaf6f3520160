/*
 * Builds skins that resolve bone names to a skeleton's bones once and keep the skeleton retained,
 * then rebuild the skinning palette from the bones' current world matrices each time it is asked
 * for.
 */
#include "3d/MeshSkin.h"

#include <new>

#include "3d/Bone3D.h"
#include "3d/Skeleton3D.h"
#include "base/Macros.h"

namespace kite {

MeshSkin* MeshSkin::create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                           const std::vector<Mat4>& invBindPose) {
  if (skeleton == nullptr || boneNames.size() > static_cast<size_t>(MAX_SKIN_BONES) ||
      invBindPose.size() < boneNames.size()) {
    return nullptr;
  }
  auto* skin = new (std::nothrow) MeshSkin();
  if (skin == nullptr) return nullptr;
  skin->_skeleton = skeleton;
  // Retained before the bone lookup so that the delete below, through the destructor, releases it
  // again.
  skeleton->retain();
  for (const std::string& name : boneNames) {
    Bone3D* bone = skeleton->getBoneByName(name);
    if (bone == nullptr) {
      delete skin;
      return nullptr;
    }
    skin->_skinBones.pushBack(bone);
  }
  skin->_invBindPoses = invBindPose;
  skin->autorelease();
  return skin;
}

MeshSkin::~MeshSkin() {
  _skinBones.clear();
  _matrixPalette.reset();
  KT_SAFE_RELEASE(_skeleton);
}

const Vec4* MeshSkin::getMatrixPalette() {
  const ssize_t boneCount = _skinBones.size();
  // Sized from the bone count on the first call only; the bone list is fixed at creation.
  if (!_matrixPalette) _matrixPalette.reset(new Vec4[static_cast<size_t>(boneCount) * 3]);
  for (ssize_t i = 0; i < boneCount; ++i) {
    const Mat4 matrix = _skinBones.at(i)->getWorldMat() * _invBindPoses[static_cast<size_t>(i)];
    for (int row = 0; row < 3; ++row) {
      // Each Vec4 is one of the product's top three rows, translation last; 60 bones give a
      // palette of 180 entries.
      _matrixPalette[i * 3 + row].set(matrix.m[row], matrix.m[4 + row], matrix.m[8 + row], matrix.m[12 + row]);
    }
  }
  return _matrixPalette.get();
}

const Mat4& MeshSkin::getInvBindPose(const Bone3D* bone) const {
  for (ssize_t i = 0; i < _skinBones.size(); ++i) {
    if (_skinBones.at(i) == bone) return _invBindPoses[static_cast<size_t>(i)];
  }
  return Mat4::IDENTITY;
}

}  // namespace kite
