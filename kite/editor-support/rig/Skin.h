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

struct SkinIndex;

struct Skin {
  char* name;
  // Newest first, so a later entry shadows an earlier one of the same key.
  SkinEntry* entries;
  // The entries by slot and name, once the skin is whole; none answers by
  // a search from the newest entry. Lookups are made for every slot and key
  // of a skeleton, so searching each time would cost n squared.
  SkinIndex* index;

  static Skin* create(const char* name);
  // Disposes every entry's attachment and name.
  static void dispose(Skin* self);

  // Takes ownership of the attachment; drops the index.
  static void addAttachment(Skin* self, int slotIndex, const char* name, Attachment* attachment);
  // The newest attachment under that slot index and exact name, or none.
  static Attachment* getAttachment(const Skin* self, int slotIndex, const char* name);
  // Indexes the entries as they are now.
  static void makeIndex(Skin* self);
};

}  // namespace rig
