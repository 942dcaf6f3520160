/*
 * Stores mix durations in a two-level list: one entry for each from animation, each holding a list
 * of to animations with their durations. setMix finds or prepends the pair and overwrites its
 * duration, so setting the same pair again replaces the value. getMix walks both lists and falls
 * back to defaultMix for any pair that was never set.
 */
#include "editor-support/rig/AnimationStateData.h"

#include "editor-support/rig/Allocation.h"

namespace rig {

AnimationStateData* AnimationStateData::create(SkeletonData* skeletonData) {
  auto* self = allocateArray<AnimationStateData>(1);
  self->skeletonData = skeletonData;
  return self;
}

void AnimationStateData::dispose(AnimationStateData* self) {
  if (!self) return;
  // Every to entry of a from entry is freed before that from entry, and next is read before each
  // free.
  MixFromEntry* from = self->fromEntries;
  while (from) {
    MixEntry* to = from->toEntries;
    while (to) {
      MixEntry* nextTo = to->next;
      deallocate(to);
      to = nextTo;
    }
    MixFromEntry* nextFrom = from->next;
    deallocate(from);
    from = nextFrom;
  }
  deallocate(self);
}

void AnimationStateData::setMix(AnimationStateData* self, Animation* from, Animation* to,
                                float duration) {
  MixFromEntry* fromEntry = self->fromEntries;
  while (fromEntry && fromEntry->from != from) fromEntry = fromEntry->next;
  if (!fromEntry) {
    fromEntry = allocateArray<MixFromEntry>(1);
    fromEntry->from = from;
    fromEntry->next = self->fromEntries;
    self->fromEntries = fromEntry;
  }
  MixEntry* toEntry = fromEntry->toEntries;
  while (toEntry && toEntry->to != to) toEntry = toEntry->next;
  if (!toEntry) {
    toEntry = allocateArray<MixEntry>(1);
    toEntry->to = to;
    toEntry->next = fromEntry->toEntries;
    fromEntry->toEntries = toEntry;
  }
  toEntry->duration = duration;
}

float AnimationStateData::getMix(const AnimationStateData* self, const Animation* from,
                                 const Animation* to) {
  for (const MixFromEntry* fromEntry = self->fromEntries; fromEntry; fromEntry = fromEntry->next) {
    if (fromEntry->from != from) continue;
    for (const MixEntry* toEntry = fromEntry->toEntries; toEntry; toEntry = toEntry->next) {
      if (toEntry->to == to) return toEntry->duration;
    }
  }
  // defaultMix is 0 after the zero-filled create unless the owner sets it.
  return self->defaultMix;
}

}  // namespace rig
