/*
 * Creates bounding-box attachments. Their dispose, reached through the attachment vtable, frees
 * the vertices, then the attachment's shared fields, then the record.
 */
#include "editor-support/rig/BoundingBoxAttachment.h"

#include "editor-support/rig/Allocation.h"

namespace rig {
namespace bounding_box_attachment_detail {

void dispose(Attachment* attachment) {
  auto* self = static_cast<BoundingBoxAttachment*>(attachment);
  deallocate(self->vertices);
  Attachment::deinit(self);
  deallocate(self);
}

const AttachmentVtable vtable = {&dispose};

}  // namespace bounding_box_attachment_detail

BoundingBoxAttachment* BoundingBoxAttachment::create(const char* name) {
  auto* self = allocateArray<BoundingBoxAttachment>(1);
  Attachment::init(self, name, AttachmentBoundingBox, &bounding_box_attachment_detail::vtable);
  return self;
}

}  // namespace rig
