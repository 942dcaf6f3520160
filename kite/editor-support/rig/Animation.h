#pragma once
// A named list of timelines, each keying one property of a bone, slot,
// constraint or the whole skeleton over time. Applying an animation writes the
// keyed values into a skeleton's local pose, blended by alpha, and collects
// the events whose keys were passed. The timeline kinds are in
// BoneTimelines.h, SlotTimelines.h and SkeletonTimelines.h.

namespace rig {

struct Event;
struct Skeleton;

enum TimelineType : int {
  TimelineScale = 0,
  TimelineRotate = 1,
  TimelineTranslate = 2,
  TimelineColor = 3,
  TimelineAttachment = 4,
  TimelineEvent = 5,
  TimelineDrawOrder = 6,
  TimelineFfd = 7,
  TimelineIkConstraint = 8,
  TimelineFlipX = 9,
  TimelineFlipY = 10,
};

struct Timeline;

struct TimelineVtable {
  // Writes the keyed values at time into the skeleton, blended by alpha;
  // fired events are appended to firedEvents (when given) and counted.
  void (*apply)(const Timeline* timeline, Skeleton* skeleton, float lastTime, float time,
                Event** firedEvents, int* eventsCount, float alpha);
  void (*dispose)(Timeline* timeline);
};

// The head every timeline kind starts with.
struct Timeline {
  TimelineType type;
  const TimelineVtable* vtable;

  static void apply(const Timeline* timeline, Skeleton* skeleton, float lastTime, float time,
                    Event** firedEvents, int* eventsCount, float alpha);
  static void dispose(Timeline* timeline);
};

struct Animation {
  char* name;
  // The latest key time of any of its timelines, in seconds.
  float duration;
  int timelinesCount;
  // Applied in this order; room for the capacity given at creation.
  Timeline** timelines;

  static Animation* create(const char* name, int timelineCapacity);
  // Disposes every timeline through its vtable, then the animation.
  static void dispose(Animation* self);

  // Applies every timeline with alpha 1. With loop set, both times wrap by
  // the duration. firedEvents, when given, must have room for
  // countEventKeys(self) more events past *eventsCount.
  static void apply(const Animation* self, Skeleton* skeleton, float lastTime, float time,
                    int loop, Event** firedEvents, int* eventsCount);
  static void mix(const Animation* self, Skeleton* skeleton, float lastTime, float time, int loop,
                  Event** firedEvents, int* eventsCount, float alpha);
  // The most events one apply can fire: every event key once.
  static int countEventKeys(const Animation* self);
};

// Index of the first key whose time is above target, in floats, for keys of
// step floats each (time first); target lies at or after the first key and
// before the last.
int binarySearch(const float* values, int valuesLength, float target, int step);
// The same for one float per key.
int binarySearch1(const float* values, int valuesLength, float target);

}  // namespace rig
