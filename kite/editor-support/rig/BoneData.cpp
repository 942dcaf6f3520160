/*
 * Creates and frees setup-pose bone records. create copies the name, sets unit scale and turns
 * both inherit flags on. The parent is not owned, and dispose leaves it alone.
 */
#include "editor-support/rig/BoneData.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

BoneData* BoneData::create(const char* name, BoneData* parent) {
  auto* self = allocateArray<BoneData>(1);
  self->name = copyText(name);
  self->parent = parent;
  self->scaleX = 1;
  self->scaleY = 1;
  self->inheritScale = 1;
  self->inheritRotation = 1;
  return self;
}

void BoneData::dispose(BoneData* self) {
  if (!self) return;
  deallocate(self->name);
  deallocate(self);
}

}  // namespace rig
