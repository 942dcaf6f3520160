/*
 * Creates IK constraint data with a copied name, bendDirection 1 and a full mix. Disposing frees
 * the name and the bones array but not the BoneData the array points to.
 */
#include "editor-support/rig/IkConstraintData.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

IkConstraintData* IkConstraintData::create(const char* name) {
  auto* self = allocateArray<IkConstraintData>(1);
  self->name = copyText(name);
  self->bendDirection = 1;
  self->mix = 1;
  return self;
}

void IkConstraintData::dispose(IkConstraintData* self) {
  if (!self) return;
  deallocate(self->name);
  deallocate(self->bones);
  deallocate(self);
}

}  // namespace rig
