#pragma once
// One slot of a posable skeleton: the colour and attachment it shows now.

namespace rig {

struct Attachment;
struct Bone;
struct SlotData;

struct Slot {
  SlotData* data;
  Bone* bone;
  float r, g, b, a;
  // An attachment of some skin, or none (not owned).
  Attachment* attachment;
  // Deformed mesh vertices written by deform timelines; count 0 means none.
  int attachmentVerticesCapacity;
  int attachmentVerticesCount;
  float* attachmentVertices;
  // The skeleton's time when the attachment was last set.
  float attachmentTime;

  // Made in the setup pose.
  static Slot* create(SlotData* data, Bone* bone);
  static void dispose(Slot* self);

  static void setToSetupPose(Slot* self);
  // Records the skeleton's time and drops any deformation.
  static void setAttachment(Slot* self, Attachment* attachment);
};

}  // namespace rig
