#pragma once
// A draw-order position that shows one attachment, in its setup pose.

namespace rig {

struct BoneData;

struct SlotData {
  char* name;
  // The bone the slot follows (not owned).
  BoneData* boneData;
  // The attachment shown in the setup pose, or none.
  char* attachmentName;
  float r, g, b, a;
  int additiveBlending;

  static SlotData* create(const char* name, BoneData* boneData);
  static void dispose(SlotData* self);
  // Replaces the setup attachment name with a copy, or clears it.
  static void setAttachmentName(SlotData* self, const char* attachmentName);
};

}  // namespace rig
