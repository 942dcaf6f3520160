#include "editor-support/rig/Skeleton.h"

#include <cstdint>
#include <cstring>

#include "base/LoadAllowance.h"
#include "editor-support/rig/AddressIndex.h"
#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/BoneData.h"
#include "editor-support/rig/IkConstraint.h"
#include "editor-support/rig/IkConstraintData.h"
#include "editor-support/rig/NameIndex.h"
#include "editor-support/rig/SkeletonData.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/Slot.h"
#include "editor-support/rig/SlotData.h"

namespace rig {
namespace skeleton_detail {

// The nearest bone at or above `bone` that no constraint has claimed yet, or
// -1 past the root; claimed bones point up to their parents, and every path
// walked is shortened to its answer.
int firstUnclaimed(int* up, int bone) {
  int found = bone;
  while (found >= 0 && up[found] != found) found = up[found];
  while (bone >= 0 && bone != found) {
    const int next = up[bone];
    up[bone] = found;
    bone = next;
  }
  return found;
}

// The cache level of every bone, as if each bone's ancestors were walked up
// and at each the constraints tried in order: i + 1 for the nearest bone on
// the chain of constraint i (its last bone and that bone's ancestors up to
// and including its first), the lowest such i; 0 off every chain. Every bone
// is claimed once, by the first constraint whose chain holds it, so the
// whole costs about as much as the bones and the constraints.
void cacheLevels(const Skeleton* skeleton, int* level) {
  const int count = skeleton->bonesCount;
  AddressIndex* positions = AddressIndex::of(skeleton->bones, count);
  int* parent = allocateArray<int>(count);
  for (int i = 0; i < count; ++i) {
    const Bone* up = skeleton->bones[i]->parent;
    const int position = up ? AddressIndex::find(positions, up) : -1;
    parent[i] = position < i ? position : -1;
  }

  // Subtrees as ranges of preorder numbers: a is at or above b when b's
  // number lies in a's range.
  int* size = allocateArray<int>(count);
  int* number = allocateArray<int>(count);
  int* nextChild = allocateArray<int>(count);
  for (int i = count - 1; i >= 0; --i) {
    size[i] += 1;
    if (parent[i] >= 0) size[parent[i]] += size[i];
  }
  int nextRoot = 0;
  for (int i = 0; i < count; ++i) {
    int& next = parent[i] >= 0 ? nextChild[parent[i]] : nextRoot;
    number[i] = next;
    next += size[i];
    nextChild[i] = number[i] + 1;
  }
  const auto holds = [&](int above, int below) {
    return number[above] <= number[below] && number[below] < number[above] + size[above];
  };

  int* claimed = allocateArray<int>(count);
  int* up = nextChild;  // reused: the preorder numbers are all given
  for (int i = 0; i < count; ++i) up[i] = i;
  for (int c = 0; c < skeleton->ikConstraintsCount; ++c) {
    const IkConstraint* constraint = skeleton->ikConstraints[c];
    if (constraint->bonesCount < 1) continue;
    const Bone* first = constraint->bones[0];
    const Bone* last = constraint->bones[constraint->bonesCount - 1];
    const int lastPosition = first && last ? AddressIndex::find(positions, last) : -1;
    if (lastPosition < 0) continue;
    // A first bone that is not above the last leaves the chain open to the root.
    const int firstPosition = AddressIndex::find(positions, first);
    const bool closed = firstPosition >= 0 && holds(firstPosition, lastPosition);
    for (int bone = firstUnclaimed(up, lastPosition); bone >= 0 && (!closed || holds(firstPosition, bone));
         bone = firstUnclaimed(up, parent[bone])) {
      claimed[bone] = c + 1;
      up[bone] = parent[bone];
    }
  }
  // Parents come first, so each bone takes its parent's level unless it is
  // claimed itself.
  for (int i = 0; i < count; ++i) level[i] = claimed[i] ? claimed[i] : parent[i] >= 0 ? level[parent[i]] : 0;

  deallocate(claimed);
  deallocate(nextChild);
  deallocate(number);
  deallocate(size);
  deallocate(parent);
  AddressIndex::dispose(positions);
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
  const int bonesCount = data->bonesCount > 0 ? data->bonesCount : 0;
  if (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BONES, static_cast<uint64_t>(bonesCount))) return nullptr;
  return createWithBonesDrawn(data);
}

Skeleton* Skeleton::createWithBonesDrawn(SkeletonData* data) {
  const int bonesCount = data->bonesCount > 0 ? data->bonesCount : 0;
  auto* self = allocateArray<Skeleton>(1);
  self->data = data;

  AddressIndex* boneData = AddressIndex::of(data->bones, bonesCount);
  self->bonesCount = data->bonesCount;
  self->bones = allocateArray<Bone*>(data->bonesCount);
  for (int i = 0; i < data->bonesCount; ++i) {
    BoneData* bone = data->bones[i];
    // Parents precede their children, so the parent bone already exists.
    const int parent = bone->parent ? AddressIndex::find(boneData, bone->parent) : -1;
    self->bones[i] = Bone::create(bone, self, parent >= 0 && parent < i ? self->bones[parent] : nullptr);
  }
  self->root = self->bonesCount > 0 ? self->bones[0] : nullptr;
  self->boneNames = NameIndex::of(data->bones, bonesCount);

  self->slotsCount = data->slotsCount;
  self->slots = allocateArray<Slot*>(data->slotsCount);
  self->slotPositions = AddressIndex::of(data->slots, data->slotsCount);
  for (int i = 0; i < data->slotsCount; ++i) {
    SlotData* slotData = data->slots[i];
    const int bone = AddressIndex::find(boneData, slotData->boneData);
    self->slots[i] = Slot::create(slotData, bone >= 0 ? self->bones[bone] : nullptr);
  }
  AddressIndex::dispose(boneData);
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
  NameIndex::dispose(self->boneNames);
  AddressIndex::dispose(self->slotPositions);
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
  skeleton_detail::cacheLevels(self, levelOfBone);
  for (int i = 0; i < self->bonesCount; ++i) {
    int level = levelOfBone[i];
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
  if (self->boneNames) {
    const int found = NameIndex::find(self->boneNames, name);
    return found >= 0 && found < self->bonesCount ? self->bones[found] : nullptr;
  }
  for (int i = 0; i < self->bonesCount; ++i) {
    if (strcmp(self->bones[i]->data->name, name) == 0) return self->bones[i];
  }
  return nullptr;
}

int Skeleton::findSlotIndex(const Skeleton* self, const SlotData* data) {
  if (self->slotPositions) return AddressIndex::find(self->slotPositions, data);
  for (int i = 0; i < self->data->slotsCount; ++i) {
    if (self->data->slots[i] == data) return i;
  }
  return -1;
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
