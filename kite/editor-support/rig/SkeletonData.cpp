/*
 * Builds, frees and searches the record arrays of one skeleton's data. Every lookup is a linear
 * scan through skeleton_data_detail::indexOfName that compares names byte for byte with strcmp, so
 * the first record with an equal name wins and a miss gives -1 or null. dispose frees each array's
 * records through the record type's own dispose, then the array, then the hash and version texts,
 * then the data.
 */
#include "editor-support/rig/SkeletonData.h"

#include <cstring>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/EventData.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/SlotData.h"

namespace rig {
namespace skeleton_data_detail {

// Index of the first record whose name equals name, or -1.
template <typename T>
int indexOfName(T* const* records, int count, const char* name) {
  // Linear in count. A count of zero returns -1 without reading records.
  for (int i = 0; i < count; ++i) {
    // strcmp needs both names non-null, so every record in the first count entries must have a
    // name.
    if (strcmp(records[i]->name, name) == 0) return i;
  }
  return -1;
}

template <typename T>
T* findByName(T* const* records, int count, const char* name) {
  int index = indexOfName(records, count, name);
  // Turns the -1 of a miss into null, so the pointer-returning finders need only one test.
  return index < 0 ? nullptr : records[index];
}

template <typename T>
void disposeAll(T** records, int count) {
  // Each record is disposed while the array that points to it still exists. The array itself is
  // freed last.
  for (int i = 0; i < count; ++i) T::dispose(records[i]);
  deallocate(records);
}

}  // namespace skeleton_data_detail

// A single record from the rig allocator. dispose returns it with deallocate.
SkeletonData* SkeletonData::create() { return allocateArray<SkeletonData>(1); }

void SkeletonData::dispose(SkeletonData* self) {
  // A null argument does nothing, so a caller can dispose whatever a failed read left without
  // checking first.
  if (!self) return;
  using skeleton_data_detail::disposeAll;
  disposeAll(self->bones, self->bonesCount);
  disposeAll(self->slots, self->slotsCount);
  disposeAll(self->skins, self->skinsCount);
  disposeAll(self->events, self->eventsCount);
  disposeAll(self->animations, self->animationsCount);
  disposeAll(self->ikConstraints, self->ikConstraintsCount);
  // The hash and version texts come last because the arrays above do not refer to them.
  deallocate(self->hash);
  deallocate(self->version);
  deallocate(self);
}

BoneData* SkeletonData::findBone(const SkeletonData* self, const char* name) {
  return skeleton_data_detail::findByName(self->bones, self->bonesCount, name);
}

int SkeletonData::findBoneIndex(const SkeletonData* self, const char* name) {
  return skeleton_data_detail::indexOfName(self->bones, self->bonesCount, name);
}

int SkeletonData::findSlotIndex(const SkeletonData* self, const char* name) {
  return skeleton_data_detail::indexOfName(self->slots, self->slotsCount, name);
}

Skin* SkeletonData::findSkin(const SkeletonData* self, const char* name) {
  return skeleton_data_detail::findByName(self->skins, self->skinsCount, name);
}

EventData* SkeletonData::findEvent(const SkeletonData* self, const char* name) {
  return skeleton_data_detail::findByName(self->events, self->eventsCount, name);
}

Animation* SkeletonData::findAnimation(const SkeletonData* self, const char* name) {
  return skeleton_data_detail::findByName(self->animations, self->animationsCount, name);
}

IkConstraintData* SkeletonData::findIkConstraint(const SkeletonData* self, const char* name) {
  return skeleton_data_detail::findByName(self->ikConstraints, self->ikConstraintsCount, name);
}

}  // namespace rig
