/*
 * Fills and releases the common attachment head. dispose hands the record to its kind's vtable and
 * ignores a null attachment, and init stores its own copy of the name.
 */
#include "editor-support/rig/Attachment.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

void Attachment::dispose(Attachment* attachment) {
  if (attachment) attachment->vtable->dispose(attachment);
}

void Attachment::init(Attachment* attachment, const char* name, AttachmentType type,
                      const AttachmentVtable* vtable) {
  attachment->name = copyText(name);
  attachment->type = type;
  attachment->vtable = vtable;
}

void Attachment::deinit(Attachment* attachment) {
  deallocate(attachment->name);
  attachment->name = nullptr;
}

}  // namespace rig
