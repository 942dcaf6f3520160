/*
 * Runs the tracks. update advances each current entry and the entry fading under it, hands over to
 * a queued entry once its delay has passed, and clears finished tracks that do not loop. apply
 * poses the skeleton track by track, cross-fading from the previous entry, then notifies listeners
 * of fired events and completions. Because notify checks for a replaced entry, a listener may
 * change a track in the middle of a call without the caller touching a stale entry.
 */
#include "editor-support/rig/AnimationState.h"

#include <climits>
#include <cmath>

#include "editor-support/rig/Allocation.h"
#include "editor-support/rig/Animation.h"
#include "editor-support/rig/AnimationStateData.h"

namespace rig {
namespace animation_state_detail {

constexpr int kInitialEventsCapacity = 64;

// Tells the entry's listener, then the state's. False when a listener
// replaced the track's current entry: the caller must then leave the entry
// alone.
bool notify(AnimationState* state, int trackIndex, TrackEntry* entry, EventType type, Event* event,
            int loopCount) {
  if (entry->listener) {
    entry->listener(state, trackIndex, type, event, loopCount);
    // A listener that changed this track's entry stops the notice here, so the state's listener is
    // not called for the old entry.
    if (state->tracks[trackIndex] != entry) return false;
  }
  if (state->listener) {
    state->listener(state, trackIndex, type, event, loopCount);
    if (state->tracks[trackIndex] != entry) return false;
  }
  return true;
}

// The track's current entry, after growing the track array to hold it.
TrackEntry* expandToIndex(AnimationState* state, int trackIndex) {
  if (trackIndex < state->tracksCount) return state->tracks[trackIndex];
  // The new array is zero-filled, so any tracks between the old count and trackIndex start empty;
  // trackIndex's own slot is empty too, which is why none is returned.
  auto* tracks = allocateArray<TrackEntry*>(trackIndex + 1);
  for (int i = 0; i < state->tracksCount; ++i) tracks[i] = state->tracks[i];
  deallocate(state->tracks);
  state->tracks = tracks;
  state->tracksCount = trackIndex + 1;
  return nullptr;
}

void disposeQueue(AnimationState* state, TrackEntry* entry) {
  while (entry) {
    TrackEntry* next = entry->next;
    state->disposeTrackEntry(entry);
    entry = next;
  }
}

// Makes entry the track's current one, ending the entry it replaces or
// fading out from it.
void setCurrent(AnimationState* state, int trackIndex, TrackEntry* entry) {
  TrackEntry* current = expandToIndex(state, trackIndex);
  if (current) {
    // The fade is detached before EventEnd, and detaching it also means that disposing current
    // below cannot free older along with it.
    TrackEntry* older = current->previous;
    current->previous = nullptr;
    notify(state, trackIndex, current, EventEnd, nullptr, 0);

    entry->mixDuration = AnimationStateData::getMix(state->data, current->animation, entry->animation);
    if (entry->mixDuration > 0) {
      entry->mixTime = 0;
      // Cut over from a fade less than half done: fade from its older entry.
      if (older && current->mixTime / current->mixDuration < 0.5f) {
        // For example, mixTime 0.1 of a 0.4 mix is 0.25, so current was barely shown; older
        // becomes the new fade source and current is freed at once.
        entry->previous = older;
        older = nullptr;
        state->disposeTrackEntry(current);
      } else {
        entry->previous = current;
      }
    } else {
      state->disposeTrackEntry(current);
    }
    if (older) state->disposeTrackEntry(older);
  }
  state->tracks[trackIndex] = entry;
  notify(state, trackIndex, entry, EventStart, nullptr, 0);
}

TrackEntry* newEntry(AnimationState* state, Animation* animation, int loop) {
  TrackEntry* entry = state->createTrackEntry(state);
  entry->animation = animation;
  entry->loop = loop;
  entry->endTime = animation->duration;
  return entry;
}

void reserveEvents(AnimationState* state, int count) {
  if (count <= state->eventsCapacity) return;
  deallocate(state->events);
  state->events = allocateArray<Event*>(count);
  state->eventsCapacity = count;
}

// The loop count a completion reports. A zero-length animation completes
// once per apply that reaches its end.
int loopCount(float time, float endTime) {
  if (endTime <= 0) return 1;
  float loops = time / endTime;
  // The negated test also catches NaN, and the cap keeps the float-to-int conversion in range; for
  // example, time 7.5 over endTime 2 reports 3.
  if (!(loops >= 0)) return 0;
  return loops >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(loops);
}

bool completed(const TrackEntry* entry, float time) {
  float endTime = entry->endTime;
  if (entry->loop) {
    if (endTime <= 0) return false;  // no loop to wrap
    // A looping entry completes when its time within the cycle goes down; for example, with
    // endTime 2, a lastTime of 1.9 and a time of 2.1 give 1.9 > 0.1.
    return fmodf(entry->lastTime, endTime) > fmodf(time, endTime);
  }
  return entry->lastTime < endTime && endTime <= time;
}

}  // namespace animation_state_detail

void TrackEntry::dispose(TrackEntry* self) { deallocate(self); }

TrackEntry* AnimationState::createDefaultTrackEntry(AnimationState* state) {
  auto* entry = allocateArray<TrackEntry>(1);
  entry->state = state;
  entry->timeScale = 1;
  // A lastTime of -1 lies below any played time, so the completion check sees a crossing even for
  // a zero-length animation that does not loop, applied at time 0.
  entry->lastTime = -1;
  entry->mix = 1;
  return entry;
}

void AnimationState::disposeDefaultTrackEntry(TrackEntry* entry) {
  if (entry->previous) entry->state->disposeTrackEntry(entry->previous);
  TrackEntry::dispose(entry);
}

AnimationState* AnimationState::create(AnimationStateData* data) {
  auto* self = allocateArray<AnimationState>(1);
  self->data = data;
  self->timeScale = 1;
  self->eventsCapacity = animation_state_detail::kInitialEventsCapacity;
  self->events = allocateArray<Event*>(self->eventsCapacity);
  self->createTrackEntry = &createDefaultTrackEntry;
  self->disposeTrackEntry = &disposeDefaultTrackEntry;
  return self;
}

void AnimationState::dispose(AnimationState* self) {
  if (!self) return;
  deallocate(self->events);
  for (int i = 0; i < self->tracksCount; ++i) animation_state_detail::disposeQueue(self, self->tracks[i]);
  deallocate(self->tracks);
  deallocate(self);
}

void AnimationState::update(AnimationState* self, float deltaSeconds) {
  deltaSeconds *= self->timeScale;
  for (int i = 0; i < self->tracksCount; ++i) {
    TrackEntry* current = self->tracks[i];
    if (!current) continue;

    current->time += deltaSeconds * current->timeScale;
    if (TrackEntry* previous = current->previous) {
      float previousDelta = deltaSeconds * previous->timeScale;
      previous->time += previousDelta;
      current->mixTime += previousDelta;
    }

    if (TrackEntry* next = current->next) {
      // A queued entry's time counts from the moment the current entry's last applied time passed
      // the delay; for example, a delay of 1.5 and a lastTime of 1.6 start it 0.1 seconds in.
      next->time = current->lastTime - next->delay;
      if (next->time >= 0) {
        current->next = nullptr;
        animation_state_detail::setCurrent(self, i, next);
      }
    } else if (!current->loop && current->lastTime >= current->endTime) {
      // The track is cleared only after apply has stored a lastTime at or past the end, so the
      // completion notice goes out before EventEnd.
      clearTrack(self, i);
    }
  }
}

void AnimationState::apply(AnimationState* self, Skeleton* skeleton) {
  using animation_state_detail::notify;
  for (int i = 0; i < self->tracksCount; ++i) {
    TrackEntry* current = self->tracks[i];
    if (!current) continue;

    // Room for every event key of the animation: each fires at most once.
    animation_state_detail::reserveEvents(self, Animation::countEventKeys(current->animation));
    int eventsCount = 0;

    float time = current->time;
    // A non-looping entry holds its final pose past the end because the applied time is clamped to
    // endTime.
    if (!current->loop && time > current->endTime) time = current->endTime;

    TrackEntry* previous = current->previous;
    if (!previous) {
      if (current->mix == 1) {
        Animation::apply(current->animation, skeleton, current->lastTime, time, current->loop,
                         self->events, &eventsCount);
      } else {
        Animation::mix(current->animation, skeleton, current->lastTime, time, current->loop,
                       self->events, &eventsCount, current->mix);
      }
    } else {
      // alpha is the fade progress scaled by the entry's mix; for example, mixTime 0.15 of 0.3
      // with mix 1 gives 0.5. mixDuration is positive here, because setCurrent sets previous only
      // in that case.
      float alpha = current->mixTime / current->mixDuration * current->mix;
      float previousTime = previous->time;
      if (!previous->loop && previousTime > previous->endTime) previousTime = previous->endTime;
      // The fading entry is posed at its own time with no event buffer, so its events are not
      // collected; the current entry is then mixed over that pose.
      Animation::apply(previous->animation, skeleton, previousTime, previousTime, previous->loop,
                       nullptr, nullptr);
      if (alpha >= 1) {
        alpha = 1;
        self->disposeTrackEntry(previous);
        current->previous = nullptr;
      }
      Animation::mix(current->animation, skeleton, current->lastTime, time, current->loop,
                     self->events, &eventsCount, alpha);
    }

    bool replaced = false;
    // Events are sent in firing order, and the loop stops as soon as a listener replaces the
    // track's entry, since current may then already be gone.
    for (int e = 0; e < eventsCount && !replaced; ++e) {
      replaced = !notify(self, i, current, EventFired, self->events[e], 0);
    }
    if (replaced) continue;

    if (animation_state_detail::completed(current, time)) {
      int loops = animation_state_detail::loopCount(time, current->endTime);
      if (!notify(self, i, current, EventComplete, nullptr, loops)) continue;
    }
    current->lastTime = current->time;
  }
}

TrackEntry* AnimationState::setAnimation(AnimationState* self, int trackIndex, Animation* animation,
                                         int loop) {
  TrackEntry* current = animation_state_detail::expandToIndex(self, trackIndex);
  if (current) {
    animation_state_detail::disposeQueue(self, current->next);
    current->next = nullptr;
  }
  TrackEntry* entry = animation_state_detail::newEntry(self, animation, loop);
  animation_state_detail::setCurrent(self, trackIndex, entry);
  return entry;
}

TrackEntry* AnimationState::addAnimation(AnimationState* self, int trackIndex, Animation* animation,
                                         int loop, float delay) {
  TrackEntry* last = animation_state_detail::expandToIndex(self, trackIndex);
  TrackEntry* entry = animation_state_detail::newEntry(self, animation, loop);
  if (!last) {
    animation_state_detail::setCurrent(self, trackIndex, entry);
    return entry;
  }
  while (last->next) last = last->next;
  last->next = entry;
  // For example, delay 0 after a 2-second entry with a 0.5 mix gives 1.5, and a delay of -0.2
  // gives 1.3.
  if (delay <= 0) {
    // Start so that any fade in ends as the entry before it ends.
    delay += last->endTime - AnimationStateData::getMix(self->data, last->animation, animation);
  }
  entry->delay = delay;
  return entry;
}

void AnimationState::clearTrack(AnimationState* self, int trackIndex) {
  if (trackIndex < 0 || trackIndex >= self->tracksCount) return;
  TrackEntry* current = self->tracks[trackIndex];
  if (!current) return;
  // EventEnd is sent while the entry is still on the track; after that, the entry and the queue
  // behind it are freed.
  animation_state_detail::notify(self, trackIndex, current, EventEnd, nullptr, 0);
  self->tracks[trackIndex] = nullptr;
  animation_state_detail::disposeQueue(self, current);
}

TrackEntry* AnimationState::getCurrent(const AnimationState* self, int trackIndex) {
  if (trackIndex < 0 || trackIndex >= self->tracksCount) return nullptr;
  return self->tracks[trackIndex];
}

}  // namespace rig
