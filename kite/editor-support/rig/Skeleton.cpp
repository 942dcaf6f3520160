#include "editor-support/rig/Skeleton.h"

#include <cstring>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/IkConstraint.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/Slot.h"
#include "editor-support/rig/SlotData.h"

namespace rig {
namespace skeleton_detail {

Bone* findBoneByData(const Skeleton* skeleton, const BoneData* data) {
  for (int i = 0; i < skeleton->bonesCount; ++i) {
    if (skeleton->bones[i]->data == data) return skeleton->bones[i];
  }
  return nullptr;
}

// Whether bone lies on the constraint's chain: its last bone and that bone's
// ancestors up to and including its first. A constraint missing a bone has
// no chain.
bool isOnChain(const IkConstraint* constraint, const Bone* bone) {
  if (constraint->bonesCount < 1) return false;
  const Bone* first = constraint->bones[0];
  const Bone* link = constraint->bones[constraint->bonesCount - 1];
  if (!first || !link) return false;
  for (; link; link = link->parent) {
    if (link == bone) return true;
    if (link == first) break;
  }
  return false;
}

// The cache level a bone starts in: i + 1 when it or an ancestor lies on
// constraint i's chain (the nearest ancestor and lowest index win), else 0.
// Such a bone belongs to level i as well.
int cacheLevel(const Skeleton* skeleton, const Bone* bone) {
  for (const Bone* current = bone; current; current = current->parent) {
    for (int i = 0; i < skeleton->ikConstraintsCount; ++i) {
      if (isOnChain(skeleton->ikConstraints[i], current)) return i + 1;
    }
  }
  return 0;
}

void releaseCache(Skeleton* skeleton) {
  for (int i = 0; i < skeleton->boneCacheCount; ++i) deallocate(skeleton->boneCache[i]);
  deallocate(skeleton->boneCache);
  deallocate(skeleton->boneCacheCounts);
  skeleton->boneCache = nullptr;
  skeleton->boneCacheCounts = nullptr;
  skeleton->boneCacheCount = 0;
}

}  // namespace skeleton_detail

Skeleton* Skeleton::create(SkeletonData* data) {
  auto* self = allocateArray<Skeleton>(1);
  self->data = data;

  self->bonesCount = data->bonesCount;
  self->bones = allocateArray<Bone*>(data->bonesCount);
  for (int i = 0; i < data->bonesCount; ++i) {
    BoneData* boneData = data->bones[i];
    // Parents precede their children, so the parent bone already exists.
    Bone* parent = boneData->parent ? skeleton_detail::findBoneByData(self, boneData->parent) : nullptr;
    self->bones[i] = Bone::create(boneData, self, parent);
  }
  self->root = self->bonesCount > 0 ? self->bones[0] : nullptr;

  self->slotsCount = data->slotsCount;
  self->slots = allocateArray<Slot*>(data->slotsCount);
  for (int i = 0; i < data->slotsCount; ++i) {
    SlotData* slotData = data->slots[i];
    Bone* bone = skeleton_detail::findBoneByData(self, slotData->boneData);
    self->slots[i] = Slot::create(slotData, bone);
  }
  self->drawOrder = allocateArray<Slot*>(data->slotsCount);
  if (data->slotsCount > 0) memcpy(self->drawOrder, self->slots, sizeof(Slot*) * data->slotsCount);

  self->r = self->g = self->b = self->a = 1;

  self->ikConstraintsCount = data->ikConstraintsCount;
  self->ikConstraints = allocateArray<IkConstraint*>(data->ikConstraintsCount);
  for (int i = 0; i < data->ikConstraintsCount; ++i) {
    self->ikConstraints[i] = IkConstraint::create(data->ikConstraints[i], self);
  }

  updateCache(self);
  return self;
}

void Skeleton::dispose(Skeleton* self) {
  if (!self) return;
  skeleton_detail::releaseCache(self);
  for (int i = 0; i < self->bonesCount; ++i) Bone::dispose(self->bones[i]);
  deallocate(self->bones);
  for (int i = 0; i < self->slotsCount; ++i) Slot::dispose(self->slots[i]);
  deallocate(self->slots);
  for (int i = 0; i < self->ikConstraintsCount; ++i) IkConstraint::dispose(self->ikConstraints[i]);
  deallocate(self->ikConstraints);
  deallocate(self->drawOrder);
  deallocate(self);
}

void Skeleton::updateCache(Skeleton* self) {
  skeleton_detail::releaseCache(self);
  int levels = self->ikConstraintsCount + 1;
  self->boneCacheCount = levels;
  self->boneCacheCounts = allocateArray<int>(levels);
  self->boneCache = allocateArray<Bone**>(levels);

  // Two passes over the bones: count each level, then fill it in bone order.
  int* levelOfBone = allocateArray<int>(self->bonesCount);
  for (int i = 0; i < self->bonesCount; ++i) {
    int level = skeleton_detail::cacheLevel(self, self->bones[i]);
    levelOfBone[i] = level;
    ++self->boneCacheCounts[level];
    if (level > 0) ++self->boneCacheCounts[level - 1];
  }
  for (int level = 0; level < levels; ++level) {
    self->boneCache[level] = allocateArray<Bone*>(self->boneCacheCounts[level]);
    self->boneCacheCounts[level] = 0;
  }
  for (int i = 0; i < self->bonesCount; ++i) {
    int level = levelOfBone[i];
    Bone* bone = self->bones[i];
    self->boneCache[level][self->boneCacheCounts[level]++] = bone;
    if (level > 0) self->boneCache[level - 1][self->boneCacheCounts[level - 1]++] = bone;
  }
  deallocate(levelOfBone);
}

void Skeleton::updateWorldTransform(Skeleton* self) {
  for (int i = 0; i < self->bonesCount; ++i) {
    Bone* bone = self->bones[i];
    bone->rotationIK = bone->rotation;
  }
  int last = self->boneCacheCount - 1;
  for (int level = 0; level <= last; ++level) {
    for (int i = 0; i < self->boneCacheCounts[level]; ++i) {
      Bone::updateWorldTransform(self->boneCache[level][i]);
    }
    if (level < last) IkConstraint::apply(self->ikConstraints[level]);
  }
}

void Skeleton::update(Skeleton* self, float deltaSeconds) { self->time += deltaSeconds; }

Bone* Skeleton::findBone(const Skeleton* self, const char* name) {
  for (int i = 0; i < self->bonesCount; ++i) {
    if (strcmp(self->bones[i]->data->name, name) == 0) return self->bones[i];
  }
  return nullptr;
}

Attachment* Skeleton::getAttachmentForSlotIndex(const Skeleton* self, int slotIndex,
                                                const char* attachmentName) {
  if (slotIndex == -1) return nullptr;
  if (self->skin) {
    if (Attachment* attachment = Skin::getAttachment(self->skin, slotIndex, attachmentName)) {
      return attachment;
    }
  }
  const Skin* defaultSkin = self->data->defaultSkin;
  return defaultSkin ? Skin::getAttachment(defaultSkin, slotIndex, attachmentName) : nullptr;
}

}  // namespace rig
