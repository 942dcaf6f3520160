#pragma once
// Inverse kinematics on a posable skeleton: turns one bone, or a parent and
// child pair, so that the chain's end reaches the target bone.

namespace rig {

struct Bone;
struct IkConstraintData;
struct Skeleton;

struct IkConstraint {
  IkConstraintData* data;
  // One or two of the skeleton's bones, parent first; an entry is none when
  // its name was missing from the skeleton.
  int bonesCount;
  Bone** bones;
  Bone* target;
  // 1 or -1; which way a two-bone chain bends. Animations change it.
  int bendDirection;
  // How much of the solved rotation replaces the animated one.
  float mix;

  // Bones and target are looked up by name in the skeleton.
  static IkConstraint* create(IkConstraintData* data, const Skeleton* skeleton);
  static void dispose(IkConstraint* self);

  // Solves towards the target's world position; does nothing when a bone or
  // the target is missing.
  static void apply(IkConstraint* self);
  // Turns bone towards (targetX, targetY) in world space.
  static void apply1(Bone* bone, float targetX, float targetY, float alpha);
  // Turns parent and child so that the child's end reaches (targetX, targetY).
  static void apply2(Bone* parent, Bone* child, float targetX, float targetY, int bendDirection,
                     float alpha);
};

}  // namespace rig
