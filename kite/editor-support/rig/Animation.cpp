/*
 * Sends timeline calls through each timeline's vtable, creates and disposes animations, applies an
 * animation by running every timeline in order with one alpha, and supplies the binary searches
 * that timelines use to find the key after a time.
 */
#include "editor-support/rig/Animation.h"

#include <cmath>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/SkeletonTimelines.h"

namespace rig {

void Timeline::apply(const Timeline* timeline, Skeleton* skeleton, float lastTime, float time,
                     Event** firedEvents, int* eventsCount, float alpha) {
  timeline->vtable->apply(timeline, skeleton, lastTime, time, firedEvents, eventsCount, alpha);
}

void Timeline::dispose(Timeline* timeline) {
  if (timeline) timeline->vtable->dispose(timeline);
}

Animation* Animation::create(const char* name, int timelineCapacity) {
  auto* self = allocateArray<Animation>(1);
  self->name = copyText(name);
  self->timelines = allocateArray<Timeline*>(timelineCapacity);
  return self;
}

void Animation::dispose(Animation* self) {
  if (!self) return;
  for (int i = 0; i < self->timelinesCount; ++i) Timeline::dispose(self->timelines[i]);
  deallocate(self->timelines);
  deallocate(self->name);
  deallocate(self);
}

void Animation::apply(const Animation* self, Skeleton* skeleton, float lastTime, float time,
                      int loop, Event** firedEvents, int* eventsCount) {
  mix(self, skeleton, lastTime, time, loop, firedEvents, eventsCount, 1);
}

void Animation::mix(const Animation* self, Skeleton* skeleton, float lastTime, float time, int loop,
                    Event** firedEvents, int* eventsCount, float alpha) {
  // Wrapping both times puts them in the same cycle; for example, with duration 2, a time of 5.5
  // becomes 1.5. A zero duration skips the wrap, since fmodf by zero gives NaN.
  if (loop && self->duration != 0) {
    time = fmodf(time, self->duration);
    lastTime = fmodf(lastTime, self->duration);
  }
  for (int i = 0; i < self->timelinesCount; ++i) {
    Timeline::apply(self->timelines[i], skeleton, lastTime, time, firedEvents, eventsCount, alpha);
  }
}

int Animation::countEventKeys(const Animation* self) {
  int count = 0;
  for (int i = 0; i < self->timelinesCount; ++i) {
    const Timeline* timeline = self->timelines[i];
    if (timeline->type == TimelineEvent) count += static_cast<const EventTimeline*>(timeline)->framesCount;
  }
  return count;
}

int binarySearch(const float* values, int valuesLength, float target, int step) {
  int low = 0;
  // For example, with step 3 and four keys at times 0, 1, 2 and 3 (12 floats), high is 2. For
  // target 1.5 the search ends with low 1 and answers 6, the offset of the key at time 2.
  int high = valuesLength / step - 2;
  // With two keys or fewer, the answer is always the second key.
  if (high <= 0) return step;
  int current = high >> 1;
  while (true) {
    if (values[(current + 1) * step] <= target) {
      low = current + 1;
    } else {
      high = current;
    }
    if (low == high) return (low + 1) * step;
    current = (low + high) >> 1;
  }
}

int binarySearch1(const float* values, int valuesLength, float target) {
  int low = 0;
  int high = valuesLength - 2;
  if (high <= 0) return 1;
  int current = high >> 1;
  while (true) {
    if (values[current + 1] <= target) {
      low = current + 1;
    } else {
      high = current;
    }
    if (low == high) return low + 1;
    current = (low + high) >> 1;
  }
}

}  // namespace rig
