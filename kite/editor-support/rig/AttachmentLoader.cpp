/*
 * Keeps the error state shared by all concrete loaders and forwards creation and disposal through
 * the vtable. Every newAttachment call starts with both error texts cleared. So when a call
 * returns none, error1 tells a failure from a skip for that call alone.
 */
#include "editor-support/rig/AttachmentLoader.h"

#include <cstdio>

#include "editor-support/rig/Allocation.h"

namespace rig {

Attachment* AttachmentLoader::newAttachment(AttachmentLoader* self, Skin* skin,
                                            AttachmentType type, const char* name,
                                            const char* path) {
  replaceText(&self->error1, nullptr);
  replaceText(&self->error2, nullptr);
  return self->vtable->createAttachment(self, skin, type, name, path);
}

void AttachmentLoader::setError(AttachmentLoader* self, const char* error1, const char* error2) {
  replaceText(&self->error1, error1);
  replaceText(&self->error2, error2);
}

void AttachmentLoader::setUnknownTypeError(AttachmentLoader* self, AttachmentType type) {
  char number[16];
  // Sixteen bytes hold any int in decimal, with its sign and the NUL.
  snprintf(number, sizeof(number), "%d", static_cast<int>(type));
  setError(self, "Unknown attachment type: ", number);
}

void AttachmentLoader::dispose(AttachmentLoader* self) {
  if (self) self->vtable->dispose(self);
}

void AttachmentLoader::init(AttachmentLoader* self, const AttachmentLoaderVtable* vtable) {
  self->error1 = nullptr;
  self->error2 = nullptr;
  self->vtable = vtable;
}

// Both texts are left as none, so a later setError or deinit does not touch memory that was
// already released.
void AttachmentLoader::deinit(AttachmentLoader* self) {
  deallocate(self->error1);
  deallocate(self->error2);
  self->error1 = nullptr;
  self->error2 = nullptr;
}

}  // namespace rig
