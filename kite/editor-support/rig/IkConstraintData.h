#pragma once
// An inverse-kinematics constraint: one or two bones turned to reach a target.

namespace rig {

struct BoneData;

struct IkConstraintData {
  char* name;
  // The one or two bones the constraint rotates, parent first (not owned).
  int bonesCount;
  BoneData** bones;
  BoneData* target;
  int bendDirection;  // 1 or -1
  // How much of the solved rotation replaces the animated one.
  float mix;

  static IkConstraintData* create(const char* name);
  static void dispose(IkConstraintData* self);
};

}  // namespace rig
