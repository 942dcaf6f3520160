/*
 * Creates, resets and frees a slot. create puts the slot in the setup pose, which reads
 * bone->skeleton, so the bone must already belong to a skeleton.
 */
#include "editor-support/rig/Slot.h"

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/SlotData.h"

namespace rig {

Slot* Slot::create(SlotData* data, Bone* bone) {
  auto* self = allocateArray<Slot>(1);
  self->data = data;
  self->bone = bone;
  setToSetupPose(self);
  return self;
}

void Slot::dispose(Slot* self) {
  if (!self) return;
  deallocate(self->attachmentVertices);
  deallocate(self);
}

void Slot::setToSetupPose(Slot* self) {
  const SlotData* data = self->data;
  self->r = data->r;
  self->g = data->g;
  self->b = data->b;
  self->a = data->a;

  Attachment* attachment = nullptr;
  if (data->attachmentName) {
    const Skeleton* skeleton = self->bone->skeleton;
    const int slotIndex = Skeleton::findSlotIndex(skeleton, data);
    // A slot data not found in the skeleton leaves the slot with no attachment.
    if (slotIndex >= 0) attachment = Skeleton::getAttachmentForSlotIndex(skeleton, slotIndex, data->attachmentName);
  }
  setAttachment(self, attachment);
}

void Slot::setAttachment(Slot* self, Attachment* attachment) {
  self->attachment = attachment;
  self->attachmentTime = self->bone->skeleton->time;
  // The deform buffer and its capacity stay for reuse; only the count is cleared.
  self->attachmentVerticesCount = 0;
}

}  // namespace rig
