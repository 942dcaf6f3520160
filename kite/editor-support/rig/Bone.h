#pragma once
// One bone of a posable skeleton: a local pose that animations change and the
// world transform computed from it. Angles in degrees, y axis up.

namespace rig {

struct BoneData;
struct Skeleton;

struct Bone {
  BoneData* data;
  Skeleton* skeleton;
  // None for the root.
  Bone* parent;
  // Local pose.
  float x, y;
  float rotation;
  // The rotation actually used; inverse kinematics writes it.
  float rotationIK;
  float scaleX, scaleY;
  int flipX, flipY;
  // World matrix: a local point (lx, ly) lands at
  // (lx * m00 + ly * m01 + worldX, lx * m10 + ly * m11 + worldY).
  float m00, m01, worldX;
  float m10, m11, worldY;
  float worldRotation;
  float worldScaleX, worldScaleY;
  int worldFlipX, worldFlipY;

  // Starts in the data's setup pose.
  static Bone* create(BoneData* data, Skeleton* skeleton, Bone* parent);
  static void dispose(Bone* self);

  // From the local pose and the parent's world transform.
  static void updateWorldTransform(Bone* self);
  static void worldToLocal(const Bone* self, float worldX, float worldY, float* localX,
                           float* localY);
  static void localToWorld(const Bone* self, float localX, float localY, float* worldX,
                           float* worldY);
};

}  // namespace rig
