/*
 * A bone of a skeleton: it keeps its original pose, a local matrix, its children and a world
 * matrix worked out lazily from its parent's. Each playing action leaves one blend state per frame
 * through setAnimationValue. Once markWorldDirty(true) has run, the next getWorldMat blends those
 * states into the local matrix and clears them, so values must be set before world matrices are
 * read.
 */
#include "3d/Bone3D.h"

#include <new>

namespace kite {

Bone3D* Bone3D::create(const std::string& name) {
  auto* bone = new (std::nothrow) Bone3D(name);
  if (bone != nullptr) bone->autorelease();
  return bone;
}

Bone3D::~Bone3D() { _children.clear(); }

void Bone3D::addChildBone(Bone3D* bone) {
  // A duplicate child is ignored, and the child's parent link is not set here.
  if (bone != nullptr && !_children.contains(bone)) _children.pushBack(bone);
}

void Bone3D::resetPose() {
  _local = _oriPose;
  for (Bone3D* child : _children) child->resetPose();
}

void Bone3D::markWorldDirty(bool dirty) {
  _worldDirty = dirty;
  for (Bone3D* child : _children) child->markWorldDirty(dirty);
}

void Bone3D::updateWorldTree() {
  getWorldMat();
  for (Bone3D* child : _children) child->updateWorldTree();
}

const Mat4& Bone3D::getWorldMat() {
  // A clean bone returns its cached matrix, so blend states wait until the bone is marked dirty.
  if (!_worldDirty) return _world;
  blendLocalMatrix();
  // The parent is brought up to date first, and its cleared dirty flag lets siblings reuse its
  // matrix.
  _world = _parent != nullptr ? _parent->getWorldMat() * _local : _local;
  _worldDirty = false;
  return _world;
}

void Bone3D::setAnimationValue(const float* translation, const float* rotation, const float* scale, const void* tag,
                               float weight) {
  BlendState* state = nullptr;
  for (BlendState& existing : _blendStates) {
    // States are keyed by tag, one per tag, so repeated calls with the same tag before a blend
    // overwrite that state.
    if (existing.tag == tag) state = &existing;
  }
  if (state == nullptr) {
    _blendStates.emplace_back();
    state = &_blendStates.back();
    state->tag = tag;
  }
  // A component passed as null keeps whatever the state already holds.
  if (translation != nullptr) state->localTranslate.set(translation[0], translation[1], translation[2]);
  if (rotation != nullptr) state->localRot.set(rotation);
  if (scale != nullptr) state->localScale.set(scale[0], scale[1], scale[2]);
  state->weight = weight;
}

void Bone3D::blendLocalMatrix() {
  // With no values since the last blend, the local matrix keeps its last pose.
  if (_blendStates.empty()) return;
  Vec3 translation(0.0f, 0.0f, 0.0f);
  Vec3 scale(0.0f, 0.0f, 0.0f);
  Quaternion rotation(0.0f, 0.0f, 0.0f, 0.0f);
  float total = 0.0f;
  for (const BlendState& state : _blendStates) total += state.weight;

  if (total == 0.0f) {
    // Nothing to weigh: the accumulators stay zero.
  } else if (_blendStates.size() == 1) {
    // A single state is taken whole, whatever its weight.
    translation = _blendStates[0].localTranslate;
    rotation = _blendStates[0].localRot;
    scale = _blendStates[0].localScale;
  } else {
    const Quaternion& first = _blendStates[0].localRot;
    for (const BlendState& state : _blendStates) {
      // Weights are normalised to sum to 1: weights of 0.3 and 0.1 become 0.75 and 0.25.
      const float weight = state.weight / total;
      translation += state.localTranslate * weight;
      scale += state.localScale * weight;
      // q and -q are one orientation: a state on the other side of the first
      // one's hemisphere is added negated.
      float rotationWeight = weight;
      if (!rotation.isZero() &&
          first.x * rotation.x + first.y * rotation.y + first.z * rotation.z + first.w * rotation.w < 0.0f) {
        rotationWeight = -weight;
      }
      rotation.x += state.localRot.x * rotationWeight;
      rotation.y += state.localRot.y * rotationWeight;
      rotation.z += state.localRot.z * rotationWeight;
      rotation.w += state.localRot.w * rotationWeight;
    }
    rotation.normalize();
  }

  Mat4 translationMatrix;
  Mat4 rotationMatrix;
  Mat4 scaleMatrix;
  Mat4::createTranslation(translation, &translationMatrix);
  Mat4::createRotation(rotation, &rotationMatrix);
  Mat4::createScale(scale, &scaleMatrix);
  // Composed as translation × rotation × scale. The states are then cleared, so the next frame's
  // values start fresh.
  _local = translationMatrix * rotationMatrix * scaleMatrix;
  _blendStates.clear();
}

}  // namespace kite
