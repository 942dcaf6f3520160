/*
 * Applies and disposes the timelines that key the whole skeleton, each reached through a vtable
 * that create installs. Event keys are copied into the caller's array, draw-order keys replace the
 * skeleton's draw order outright, and IK keys ease a constraint's mix along the curve while taking
 * the bend direction from the earlier key. setFrame fills one key at a time, and the searches in
 * apply need the keys in ascending time.
 */
#include "editor-support/rig/SkeletonTimelines.h"

#include <climits>
#include <cstring>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Event.h"
#include "editor-support/rig/IkConstraint.h"
#include "editor-support/rig/Skeleton.h"

namespace rig {
namespace skeleton_timelines_detail {

// Floats per IK key: time, mix and bend direction.
constexpr int kIkKey = 3;

void applyEvent(const Timeline* timeline, Skeleton* skeleton, float lastTime, float time,
                Event** firedEvents, int* eventsCount, float alpha) {
  auto* self = static_cast<const EventTimeline*>(timeline);
  // No array means nothing to report; otherwise the array needs room for every key that can fire
  // in one call.
  if (!firedEvents) return;
  const float* frames = self->frames;
  int keys = self->framesCount;

  if (lastTime > time) {
    // Wrapped past the end: first the keys after lastTime.
    applyEvent(timeline, skeleton, lastTime, static_cast<float>(INT_MAX), firedEvents, eventsCount, alpha);
    // With lastTime at -1, a first key at 0 or later has not fired yet, so the keys from the start
    // up to time fire too.
    lastTime = -1;
  } else if (lastTime >= frames[keys - 1]) {
    return;  // every key fired already
  }
  if (time < frames[0]) return;

  int key;
  // Example: keys 0.5, 1.0 and 1.5 with lastTime -1 and time 1.0 start at key 0 and fire the
  // events at 0.5 and 1.0.
  if (lastTime < frames[0]) {
    key = 0;
  } else {
    key = binarySearch1(frames, keys, lastTime);
    // Keys sharing a time fire together.
    float keyTime = frames[key];
    while (key > 0 && frames[key - 1] == keyTime) --key;
  }
  // *eventsCount counts on from the value the caller passed in.
  for (; key < keys && time >= frames[key]; ++key) {
    firedEvents[*eventsCount] = self->events[key];
    ++*eventsCount;
  }
}

void applyDrawOrder(const Timeline* timeline, Skeleton* skeleton, float, float time, Event**, int*,
                    float) {
  auto* self = static_cast<const DrawOrderTimeline*>(timeline);
  const float* frames = self->frames;
  if (time < frames[0]) return;

  // The key in force is the last one once time reaches it, otherwise the key before the one
  // binarySearch1 gives for time.
  int key = time >= frames[self->framesCount - 1]
                ? self->framesCount - 1
                : binarySearch1(frames, self->framesCount, time) - 1;
  const int* order = self->drawOrders[key];
  // A key with no order restores the setup order.
  if (!order) {
    memcpy(skeleton->drawOrder, skeleton->slots, sizeof(Slot*) * skeleton->slotsCount);
    return;
  }
  // Draw position i shows setup slot order[i], so an order of {2, 0, 1} draws slot 2 first.
  for (int i = 0; i < self->slotsCount; ++i) skeleton->drawOrder[i] = skeleton->slots[order[i]];
}

void applyIkConstraint(const Timeline* timeline, Skeleton* skeleton, float, float time, Event**,
                       int*, float alpha) {
  auto* self = static_cast<const IkConstraintTimeline*>(timeline);
  const float* frames = self->frames;
  if (time < frames[0]) return;
  IkConstraint* constraint = skeleton->ikConstraints[self->ikConstraintIndex];

  float mix;
  float bendDirection;
  // framesCount - kIkKey is the index of the last key's time; at or past that time, the last mix
  // and bend direction hold.
  if (time >= frames[self->framesCount - kIkKey]) {
    mix = frames[self->framesCount - 2];
    bendDirection = frames[self->framesCount - 1];
  } else {
    // next is the float index of the following key's time. Its mix is at next + 1, and the earlier
    // key's mix and bend direction are at next - 2 and next - 1.
    int next = binarySearch(frames, self->framesCount, time, kIkKey);
    float previousTime = frames[next - kIkKey];
    // This is the fraction of the way from the earlier key to the next. For times 1 and 2 at time
    // 1.25 it gives 1 - (-0.75 / -1) = 0.25.
    float linear = 1 - (time - frames[next]) / (previousTime - frames[next]);
    if (linear < 0) linear = 0;
    if (linear > 1) linear = 1;
    float percent = CurveTimeline::getCurvePercent(self, next / kIkKey - 1, linear);
    float previousMix = frames[next - 2];
    mix = previousMix + (frames[next + 1] - previousMix) * percent;
    // The bend direction steps with the earlier key and is never interpolated.
    bendDirection = frames[next - 1];
  }
  // The mix moves toward the keyed value by alpha, but the bend direction is set outright.
  constraint->mix += (mix - constraint->mix) * alpha;
  constraint->bendDirection = static_cast<int>(bendDirection);
}

void disposeEvent(Timeline* timeline) {
  auto* self = static_cast<EventTimeline*>(timeline);
  for (int i = 0; i < self->framesCount; ++i) Event::dispose(self->events[i]);
  deallocate(self->events);
  deallocate(self->frames);
  deallocate(self);
}

void disposeDrawOrder(Timeline* timeline) {
  auto* self = static_cast<DrawOrderTimeline*>(timeline);
  for (int i = 0; i < self->framesCount; ++i) deallocate(self->drawOrders[i]);
  deallocate(self->drawOrders);
  deallocate(self->frames);
  deallocate(self);
}

void disposeIkConstraint(Timeline* timeline) {
  auto* self = static_cast<IkConstraintTimeline*>(timeline);
  CurveTimeline::deinit(self);
  deallocate(self->frames);
  deallocate(self);
}

// Each vtable pairs the apply and dispose functions of one timeline kind.
const TimelineVtable eventVtable = {&applyEvent, &disposeEvent};
const TimelineVtable drawOrderVtable = {&applyDrawOrder, &disposeDrawOrder};
const TimelineVtable ikConstraintVtable = {&applyIkConstraint, &disposeIkConstraint};

}  // namespace skeleton_timelines_detail

EventTimeline* EventTimeline::create(int keyCount) {
  auto* self = allocateArray<EventTimeline>(1);
  self->type = TimelineEvent;
  self->vtable = &skeleton_timelines_detail::eventVtable;
  self->framesCount = keyCount;
  self->frames = allocateArray<float>(keyCount);
  self->events = allocateArray<Event*>(keyCount);
  return self;
}

void EventTimeline::setFrame(EventTimeline* self, int keyIndex, float time, Event* event) {
  self->frames[keyIndex] = time;
  // Disposes the event the key held before, so replacing a key's event does not leak it.
  Event::dispose(self->events[keyIndex]);
  self->events[keyIndex] = event;
}

DrawOrderTimeline* DrawOrderTimeline::create(int keyCount, int slotsCount) {
  auto* self = allocateArray<DrawOrderTimeline>(1);
  self->type = TimelineDrawOrder;
  self->vtable = &skeleton_timelines_detail::drawOrderVtable;
  self->framesCount = keyCount;
  self->frames = allocateArray<float>(keyCount);
  self->drawOrders = allocateArray<int*>(keyCount);
  self->slotsCount = slotsCount;
  return self;
}

void DrawOrderTimeline::setFrame(DrawOrderTimeline* self, int keyIndex, float time,
                                 const int* drawOrder) {
  self->frames[keyIndex] = time;
  // Drops the key's earlier copy. A null drawOrder leaves the key with none, which restores the
  // setup order when applied.
  deallocate(self->drawOrders[keyIndex]);
  self->drawOrders[keyIndex] = nullptr;
  if (!drawOrder) return;
  self->drawOrders[keyIndex] = allocateArray<int>(self->slotsCount);
  if (self->slotsCount > 0) memcpy(self->drawOrders[keyIndex], drawOrder, sizeof(int) * self->slotsCount);
}

IkConstraintTimeline* IkConstraintTimeline::create(int keyCount) {
  auto* self = allocateArray<IkConstraintTimeline>(1);
  CurveTimeline::init(self, TimelineIkConstraint, &skeleton_timelines_detail::ikConstraintVtable, keyCount);
  // Here framesCount counts floats, three per key, not keys as in the other two timelines.
  self->framesCount = keyCount * skeleton_timelines_detail::kIkKey;
  self->frames = allocateArray<float>(self->framesCount);
  return self;
}

void IkConstraintTimeline::setFrame(IkConstraintTimeline* self, int keyIndex, float time, float mix,
                                    int bendDirection) {
  // Key k takes floats 3k to 3k + 2, so key 2 is floats 6, 7 and 8. The bend direction is stored
  // as a float and turned back to an int when applied.
  float* key = self->frames + keyIndex * skeleton_timelines_detail::kIkKey;
  key[0] = time;
  key[1] = mix;
  key[2] = static_cast<float>(bendDirection);
}

}  // namespace rig
