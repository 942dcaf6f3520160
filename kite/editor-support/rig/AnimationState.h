#pragma once
// Plays animations on numbered tracks. Each track has a current entry, may
// cross-fade from the entry it replaced and may hold entries queued behind
// it. update advances time; apply poses a skeleton from every track in track
// order and notifies listeners.

namespace rig {

struct Animation;
struct AnimationState;
struct AnimationStateData;
struct Event;
struct Skeleton;

enum EventType : int {
  EventStart = 0,
  EventEnd = 1,
  EventComplete = 2,
  EventFired = 3,
};

// event is none except for EventFired; loopCount is set for EventComplete.
using AnimationStateListener = void (*)(AnimationState* state, int trackIndex, EventType type,
                                        Event* event, int loopCount);

struct TrackEntry {
  AnimationState* state;
  // Queued to follow this one.
  TrackEntry* next;
  // Being faded out under this one.
  TrackEntry* previous;
  Animation* animation;
  int loop;
  // For a queued entry: the played time of the entry before it at which it
  // takes over.
  float delay;
  float time;
  float lastTime;
  // The animation's duration.
  float endTime;
  float timeScale;
  // Told about this entry only, before the state's listener.
  AnimationStateListener listener;
  float mixTime, mixDuration;
  // Overall alpha of this entry.
  float mix;
  // The owner's per-entry data.
  void* rendererObject;

  static void dispose(TrackEntry* self);
};

struct AnimationState {
  AnimationStateData* data;
  float timeScale;
  AnimationStateListener listener;
  int tracksCount;
  TrackEntry** tracks;
  // The owner's object.
  void* rendererObject;

  // Events fired while one track is applied; grows to fit the animation.
  int eventsCapacity;
  Event** events;

  // Replaceable by the owner.
  TrackEntry* (*createTrackEntry)(AnimationState* state);
  void (*disposeTrackEntry)(TrackEntry* entry);

  static AnimationState* create(AnimationStateData* data);
  static void dispose(AnimationState* self);

  static void update(AnimationState* self, float deltaSeconds);
  static void apply(AnimationState* self, Skeleton* skeleton);

  // Replaces the track's current entry (and drops its queue); returns the new
  // entry.
  static TrackEntry* setAnimation(AnimationState* self, int trackIndex, Animation* animation,
                                  int loop);
  // Queues an entry behind the last one of the track; it takes over when the
  // entry before it has played delay seconds. A delay of 0 or less counts
  // from the end of the entry before it, less the mix duration between the
  // two. On an empty track the entry starts at once.
  static TrackEntry* addAnimation(AnimationState* self, int trackIndex, Animation* animation,
                                  int loop, float delay);
  static void clearTrack(AnimationState* self, int trackIndex);
  // None for an empty track or an index beyond tracksCount.
  static TrackEntry* getCurrent(const AnimationState* self, int trackIndex);

  // The default hooks.
  static TrackEntry* createDefaultTrackEntry(AnimationState* state);
  static void disposeDefaultTrackEntry(TrackEntry* entry);
};

}  // namespace rig
