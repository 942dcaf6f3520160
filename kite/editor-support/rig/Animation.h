#pragma once
// A named list of timelines, each keying one property of a bone, slot,
// constraint or the whole skeleton over time. Applying animations and the
// timeline kinds build on these records.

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
};

}  // namespace rig
