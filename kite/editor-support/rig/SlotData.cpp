/*
 * Creates a slot's setup data with a copied name and white colour. dispose frees the name and any
 * setup attachment name, but not boneData.
 */
#include "editor-support/rig/SlotData.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

SlotData* SlotData::create(const char* name, BoneData* boneData) {
  auto* self = allocateArray<SlotData>(1);
  self->name = copyText(name);
  self->boneData = boneData;
  self->r = self->g = self->b = self->a = 1;
  return self;
}

void SlotData::dispose(SlotData* self) {
  if (!self) return;
  deallocate(self->name);
  deallocate(self->attachmentName);
  deallocate(self);
}

void SlotData::setAttachmentName(SlotData* self, const char* attachmentName) {
  replaceText(&self->attachmentName, attachmentName);
}

}  // namespace rig
