#pragma once
// A bone's setup pose as the skeleton file defines it.

namespace rig {

struct BoneData {
  char* name;
  // None for the root (not owned).
  BoneData* parent;
  float length;
  // Position relative to the parent.
  float x, y;
  float rotation;  // degrees, counter-clockwise
  float scaleX, scaleY;
  int flipX, flipY;
  int inheritScale, inheritRotation;

  static BoneData* create(const char* name, BoneData* parent);
  static void dispose(BoneData* self);
};

}  // namespace rig
