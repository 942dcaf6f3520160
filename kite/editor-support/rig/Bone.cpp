/*
 * Computes each bone's world matrix from its local pose. updateWorldTransform combines a child's
 * pose with its parent's matrix, so a parent must be updated before its children. A root bone
 * takes only the skeleton's flips. The stored matrix includes rotation, world scale and flips, and
 * worldToLocal and localToWorld map points through it.
 */
#include "editor-support/rig/Bone.h"

#include <cmath>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/Skeleton.h"

namespace rig {

Bone* Bone::create(BoneData* data, Skeleton* skeleton, Bone* parent) {
  auto* self = allocateArray<Bone>(1);
  self->data = data;
  self->skeleton = skeleton;
  self->parent = parent;
  self->x = data->x;
  self->y = data->y;
  self->rotation = data->rotation;
  // rotationIK starts equal to rotation, so a bone that inverse kinematics never writes keeps its
  // setup rotation.
  self->rotationIK = data->rotation;
  self->scaleX = data->scaleX;
  self->scaleY = data->scaleY;
  self->flipX = data->flipX;
  self->flipY = data->flipY;
  return self;
}

void Bone::dispose(Bone* self) { deallocate(self); }

void Bone::updateWorldTransform(Bone* self) {
  const Bone* parent = self->parent;
  if (parent) {
    self->worldX = self->x * parent->m00 + self->y * parent->m01 + parent->worldX;
    self->worldY = self->x * parent->m10 + self->y * parent->m11 + parent->worldY;
    if (self->data->inheritScale) {
      self->worldScaleX = parent->worldScaleX * self->scaleX;
      self->worldScaleY = parent->worldScaleY * self->scaleY;
    } else {
      self->worldScaleX = self->scaleX;
      self->worldScaleY = self->scaleY;
    }
    // With inheritRotation off the bone's angle is absolute, but its position still goes through
    // the parent's full matrix.
    self->worldRotation = self->data->inheritRotation ? parent->worldRotation + self->rotationIK
                                                      : self->rotationIK;
    // Flips toggle, so a flipped child of a flipped parent ends up unflipped (1 ^ 1 = 0).
    self->worldFlipX = parent->worldFlipX ^ self->flipX;
    self->worldFlipY = parent->worldFlipY ^ self->flipY;
  } else {
    // The skeleton's x, y are added to vertices later, not to bones.
    const Skeleton* skeleton = self->skeleton;
    // A root flip mirrors the bone's position through the origin on that axis.
    self->worldX = skeleton->flipX ? -self->x : self->x;
    self->worldY = skeleton->flipY ? -self->y : self->y;
    self->worldScaleX = self->scaleX;
    self->worldScaleY = self->scaleY;
    self->worldRotation = self->rotationIK;
    self->worldFlipX = skeleton->flipX ^ self->flipX;
    self->worldFlipY = skeleton->flipY ^ self->flipY;
  }
  // Converts degrees to radians (pi / 180). For example, worldRotation 90 with world scales 2 and
  // 1 gives c = 0 and s = 1, so m00 = 0, m01 = -1, m10 = 2 and m11 = 0.
  float radians = self->worldRotation * 0.017453292f;
  float c = cosf(radians);
  float s = sinf(radians);
  self->m00 = c * self->worldScaleX;
  self->m01 = -s * self->worldScaleY;
  self->m10 = s * self->worldScaleX;
  self->m11 = c * self->worldScaleY;
  // Flipping X negates the row that gives world x, and flipping Y negates the row that gives world
  // y.
  if (self->worldFlipX) {
    self->m00 = -self->m00;
    self->m01 = -self->m01;
  }
  if (self->worldFlipY) {
    self->m10 = -self->m10;
    self->m11 = -self->m11;
  }
}

void Bone::worldToLocal(const Bone* self, float worldX, float worldY, float* localX,
                        float* localY) {
  float dx = worldX - self->worldX;
  float dy = worldY - self->worldY;
  float a = self->m00;
  float d = self->m11;
  // When exactly one of the two world flips is set, both diagonal terms are negated before
  // inverting.
  if ((self->worldFlipX != 0) != (self->worldFlipY != 0)) {
    a = -a;
    d = -d;
  }
  // A zero determinant, for example from a world scale of 0, makes invDet infinite and the results
  // not finite.
  float invDet = 1 / (a * d - self->m01 * self->m10);
  // a pairs with dx and d with dy; for rotations with equal scales this is the
  // true inverse.
  *localX = dx * a * invDet - dy * self->m01 * invDet;
  *localY = dy * d * invDet - dx * self->m10 * invDet;
}

void Bone::localToWorld(const Bone* self, float localX, float localY, float* worldX,
                        float* worldY) {
  *worldX = localX * self->m00 + localY * self->m01 + self->worldX;
  *worldY = localX * self->m10 + localY * self->m11 + self->worldY;
}

}  // namespace rig
