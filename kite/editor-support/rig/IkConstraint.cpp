/*
 * Solves inverse kinematics for one bone or for a parent and child pair. create resolves the
 * data's bones and target to the skeleton's bones by name. apply reads the target's world position
 * and writes rotationIK, blending the solved rotation with the animated local rotation by mix.
 * apply1 points a single bone at the target, and apply2 solves the two-bone triangle with the law
 * of cosines, bending it by bendDirection. Both read the bones' world values, so those must be
 * computed before apply runs.
 */
#include "editor-support/rig/IkConstraint.h"

#include <cmath>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/Skeleton.h"

namespace rig {
namespace ik_constraint_detail {

// 180 / pi.
constexpr float kRadiansToDegrees = 57.295776f;

// One step into [-180, 180]: the difference of two angles in range needs no more.
float wrapOnce(float degrees) {
  // One step is enough for input in [-540, 540]. For example, 200 becomes -160.
  if (degrees > 180) return degrees - 360;
  if (degrees < -180) return degrees + 360;
  return degrees;
}

}  // namespace ik_constraint_detail

IkConstraint* IkConstraint::create(IkConstraintData* data, const Skeleton* skeleton) {
  auto* self = allocateArray<IkConstraint>(1);
  self->data = data;
  self->bendDirection = data->bendDirection;
  self->mix = data->mix;
  self->bonesCount = data->bonesCount;
  self->bones = allocateArray<Bone*>(data->bonesCount);
  for (int i = 0; i < data->bonesCount; ++i) {
    // A name missing from the skeleton leaves a none entry, which apply checks before solving.
    self->bones[i] = Skeleton::findBone(skeleton, data->bones[i]->name);
  }
  if (data->target) self->target = Skeleton::findBone(skeleton, data->target->name);
  return self;
}

void IkConstraint::dispose(IkConstraint* self) {
  if (!self) return;
  deallocate(self->bones);
  deallocate(self);
}

void IkConstraint::apply(IkConstraint* self) {
  Bone* target = self->target;
  if (!target) return;
  // A missing bone, a two-bone child without a parent, or any bonesCount other than 1 or 2 makes
  // apply do nothing.
  if (self->bonesCount == 1 && self->bones[0]) {
    apply1(self->bones[0], target->worldX, target->worldY, self->mix);
  } else if (self->bonesCount == 2 && self->bones[0] && self->bones[1] && self->bones[1]->parent) {
    apply2(self->bones[0], self->bones[1], target->worldX, target->worldY, self->bendDirection,
           self->mix);
  }
}

void IkConstraint::apply1(Bone* bone, float targetX, float targetY, float alpha) {
  using ik_constraint_detail::kRadiansToDegrees;
  // Without inherited rotation the target angle is measured from world zero.
  float parentRotation =
      (bone->data->inheritRotation && bone->parent) ? bone->parent->worldRotation : 0;
  float rotation = bone->rotation;
  float angle = atan2f(targetY - bone->worldY, targetX - bone->worldX) * kRadiansToDegrees;
  // One flipped axis mirrors the angle; flips on both axes cancel out.
  if ((bone->worldFlipX != 0) != (bone->worldFlipY != 0)) angle = -angle;
  // With alpha 1 the rotation is the world angle to the target less the parent's world rotation.
  // With alpha 0 the animated rotation is kept.
  bone->rotationIK = rotation + (angle - parentRotation - rotation) * alpha;
}

void IkConstraint::apply2(Bone* parent, Bone* child, float targetX, float targetY,
                          int bendDirection, float alpha) {
  using ik_constraint_detail::kRadiansToDegrees;
  using ik_constraint_detail::wrapOnce;
  float childRotation = child->rotation;
  float parentRotation = parent->rotation;
  // With no mix the animated rotations are copied as they are, and no solving is done.
  if (alpha == 0) {
    child->rotationIK = childRotation;
    parent->rotationIK = parentRotation;
    return;
  }

  // The target in the space the parent bone is positioned in, relative to it.
  float tx;
  float ty;
  // The target goes into the grandparent's local space, relative to the parent's position, then
  // scaled by the grandparent's world scale.
  if (const Bone* grandparent = parent->parent) {
    float lx;
    float ly;
    Bone::worldToLocal(grandparent, targetX, targetY, &lx, &ly);
    tx = (lx - parent->x) * grandparent->worldScaleX;
    ty = (ly - parent->y) * grandparent->worldScaleY;
  } else {
    tx = targetX - parent->x;
    ty = targetY - parent->y;
  }

  // The child's position in the parent's space, scaled.
  float childX;
  float childY;
  // A direct child's local position is already in the parent's space; otherwise the position goes
  // through world space.
  if (child->parent == parent) {
    childX = child->x;
    childY = child->y;
  } else {
    float wx;
    float wy;
    Bone::localToWorld(child->parent, child->x, child->y, &wx, &wy);
    Bone::worldToLocal(parent, wx, wy, &childX, &childY);
  }
  childX *= parent->worldScaleX;
  childY *= parent->worldScaleY;

  // offset is the angle of the child from the parent's axis. len1 is the parent-to-child distance
  // and len2 is the child's length at its world scale.
  float offset = atan2f(childY, childX);
  float len1 = sqrtf(childX * childX + childY * childY);
  float len2 = child->data->length * child->worldScaleX;
  float cosDenom = 2 * len1 * len2;
  // The denominator is near zero when either length is near zero, and then the triangle cannot be
  // solved.
  if (cosDenom < 0.0001f) {
    // The child sits on the parent's origin: only the child can turn.
    child->rotationIK =
        childRotation + (atan2f(ty, tx) * kRadiansToDegrees - parentRotation - childRotation) * alpha;
    return;
  }
  // Law of cosines for the angle at the child. Clamping keeps a target out of reach straight or
  // folded. For len1 = len2 = 1 and a target at distance 2, cosine is 1 and the child stays
  // straight.
  float cosine = (tx * tx + ty * ty - len1 * len1 - len2 * len2) / cosDenom;
  if (cosine < -1) cosine = -1;
  if (cosine > 1) cosine = 1;
  // The sign of bendDirection picks which side of the parent-to-target line the joint bends
  // toward.
  float childAngle = acosf(cosine) * bendDirection;
  float adjacent = len1 + len2 * cosine;
  float opposite = len2 * sinf(childAngle);
  // This is the target's direction turned back by the angle that the bent child adds at the
  // parent.
  float parentAngle = atan2f(ty * adjacent - tx * opposite, tx * adjacent + ty * opposite);

  // Subtracting offset keeps the angle correct when the child does not sit on the parent's x axis.
  float rotation = wrapOnce((parentAngle - offset) * kRadiansToDegrees - parentRotation);
  parent->rotationIK = parentRotation + rotation * alpha;

  // World rotations are those of this update before the constraint ran.
  rotation = wrapOnce((childAngle + offset) * kRadiansToDegrees - childRotation);
  // The world-rotation difference is zero when child->parent is parent. It accounts for any bones
  // between the two.
  child->rotationIK =
      childRotation + (rotation + parent->worldRotation - child->parent->worldRotation) * alpha;
}

}  // namespace rig
