#pragma once
// The common head of every attachment kind. A kind's record starts with this
// head, so an Attachment* may be cast to the kind its type names.

namespace rig {

enum AttachmentType : int {
  AttachmentRegion = 0,
  AttachmentBoundingBox = 1,
  AttachmentMesh = 2,
  AttachmentSkinnedMesh = 3,
};

struct Attachment;

// The operations a kind provides; disposing is the only one.
struct AttachmentVtable {
  void (*dispose)(Attachment* attachment);
};

struct Attachment {
  char* name;
  AttachmentType type;
  const AttachmentVtable* vtable;

  // Releases the kind's fields, the name and the record.
  static void dispose(Attachment* attachment);

  // For the kinds: fill the head of a new record; release the head's fields.
  static void init(Attachment* attachment, const char* name, AttachmentType type,
                   const AttachmentVtable* vtable);
  static void deinit(Attachment* attachment);
};

}  // namespace rig
