#pragma once
// Maps a slot and a name to an attachment.

namespace rig {

struct Attachment;

struct SkinEntry {
  // Index into SkeletonData::slots.
  int slotIndex;
  // The attachment's name within the skin.
  char* name;
  Attachment* attachment;
  SkinEntry* next;
};

struct Skin {
  char* name;
  // Newest first, so a later entry shadows an earlier one of the same key.
  SkinEntry* entries;

  static Skin* create(const char* name);
  // Disposes every entry's attachment and name.
  static void dispose(Skin* self);

  // Takes ownership of the attachment.
  static void addAttachment(Skin* self, int slotIndex, const char* name, Attachment* attachment);
  // The newest attachment under that slot index and exact name, or none.
  static Attachment* getAttachment(const Skin* self, int slotIndex, const char* name);
};

}  // namespace rig
