#pragma once
// The interface through which the skeleton reader obtains attachments. A
// concrete loader derives from this record and fills the vtable.
//
// Returning none with error1 set is a failure; none without an error asks the
// reader to skip the attachment.
#include "editor-support/rig/Attachment.h"

namespace rig {

struct AttachmentLoader;
struct Skin;

struct AttachmentLoaderVtable {
  Attachment* (*createAttachment)(AttachmentLoader* loader, Skin* skin, AttachmentType type,
                                  const char* name, const char* path);
  void (*dispose)(AttachmentLoader* loader);
};

struct AttachmentLoader {
  // The two halves of the last error message, or none.
  char* error1;
  char* error2;
  const AttachmentLoaderVtable* vtable;

  // Clears both error texts, then asks the concrete loader.
  static Attachment* newAttachment(AttachmentLoader* self, Skin* skin, AttachmentType type,
                                   const char* name, const char* path);
  static void setError(AttachmentLoader* self, const char* error1, const char* error2);
  static void setUnknownTypeError(AttachmentLoader* self, AttachmentType type);
  // Disposes through the vtable.
  static void dispose(AttachmentLoader* self);

  // For concrete loaders: fill the head of a new record; release its texts.
  static void init(AttachmentLoader* self, const AttachmentLoaderVtable* vtable);
  static void deinit(AttachmentLoader* self);
};

}  // namespace rig
