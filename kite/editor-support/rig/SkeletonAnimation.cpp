/*
 * Adds animation playback to the skeleton renderer node. The constructor creates an AnimationState
 * over its own AnimationStateData and stores this node in the state's rendererObject, so the free
 * functions below can route state callbacks back to the node. Per-entry listeners live in a
 * TrackEntryListeners object made on demand and freed when the state disposes the entry. update
 * advances the state by scaled time, applies it and recomputes world transforms.
 */
#include "editor-support/rig/SkeletonAnimation.h"

#include <new>

#include "base/Log.h"
#include "editor-support/rig/AnimationStateData.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonData.h"

namespace rig {
namespace skeleton_animation_detail {

// This holds only for states whose rendererObject was set to the node in the constructor.
SkeletonAnimation* owner(AnimationState* state) { return static_cast<SkeletonAnimation*>(state->rendererObject); }

void stateListener(AnimationState* state, int trackIndex, EventType type, Event* event, int loopCount) {
  owner(state)->onAnimationStateEvent(trackIndex, type, event, loopCount);
}

void entryListener(AnimationState* state, int trackIndex, EventType type, Event* event, int loopCount) {
  owner(state)->onTrackEntryEvent(trackIndex, type, event, loopCount);
}

void disposeTrackEntry(TrackEntry* entry) {
  // The entry's listener holder is freed first, then the entry is given back through the default
  // disposer.
  delete static_cast<TrackEntryListeners*>(entry->rendererObject);
  entry->rendererObject = nullptr;
  // Also gives back an entry being faded out under this one.
  AnimationState::disposeDefaultTrackEntry(entry);
}

void callListener(const StartListener& start, const EndListener& end, const CompleteListener& complete,
                  const EventListener& fired, int trackIndex, EventType type, Event* event, int loopCount) {
  // Empty listeners are skipped, and any other event type calls nothing.
  switch (type) {
    case EventStart:
      if (start) start(trackIndex);
      break;
    case EventEnd:
      if (end) end(trackIndex);
      break;
    case EventComplete:
      if (complete) complete(trackIndex, loopCount);
      break;
    case EventFired:
      if (fired) fired(trackIndex, event);
      break;
  }
}

}  // namespace skeleton_animation_detail

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                     const std::string& atlasFile, float scale) {
  auto* node = new (std::nothrow) SkeletonAnimation(skeletonDataFile, atlasFile, scale);
  if (!node) return nullptr;
  // A node whose skeleton failed to load is released rather than returned, so the caller gets
  // null.
  if (!node->getSkeleton()) {
    node->release();
    return nullptr;
  }
  node->autorelease();
  return node;
}

SkeletonAnimation::SkeletonAnimation(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
    : SkeletonRenderer(skeletonDataFile, atlasFile, scale) {
  // Without a skeleton no animation state is made, and the other methods check for that.
  if (!getSkeleton()) return;
  _state = AnimationState::create(AnimationStateData::create(getSkeleton()->data));
  _state->rendererObject = this;
  _state->listener = &skeleton_animation_detail::stateListener;
  _state->disposeTrackEntry = &skeleton_animation_detail::disposeTrackEntry;
  // The node owns this data, so the destructor frees it after the state.
  _ownsAnimationStateData = true;
}

SkeletonAnimation::~SkeletonAnimation() {
  if (!_state) return;
  // The data pointer is read before the state is disposed, so the data outlives the state that
  // uses it.
  AnimationStateData* data = _state->data;
  AnimationState::dispose(_state);
  if (_ownsAnimationStateData) AnimationStateData::dispose(data);
}

void SkeletonAnimation::update(float deltaTime) {
  SkeletonRenderer::update(deltaTime);
  if (!_state) return;
  // Time scale applies only to the animation state: at 0.016 seconds with scale 2, the state
  // advances 0.032.
  const float delta = deltaTime * getTimeScale();
  AnimationState::update(_state, delta);
  // apply writes local bone values, so the world matrices are recomputed right after it.
  AnimationState::apply(_state, getSkeleton());
  Skeleton::updateWorldTransform(getSkeleton());
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
  // A node without a state, or an unknown name, logs and returns null without touching the tracks.
  Animation* animation = _state ? SkeletonData::findAnimation(getSkeleton()->data, name.c_str()) : nullptr;
  if (!animation) {
    kite::log("Rig: Animation not found: %s", name.c_str());
    return nullptr;
  }
  return AnimationState::setAnimation(_state, trackIndex, animation, loop ? 1 : 0);
}

TrackEntryListeners* SkeletonAnimation::getListenersForEntry(TrackEntry* entry) {
  // The holder is made once per entry and hooks entryListener; the entry keeps it until
  // disposeTrackEntry frees it.
  if (!entry->rendererObject) {
    entry->rendererObject = new TrackEntryListeners();
    entry->listener = &skeleton_animation_detail::entryListener;
  }
  return static_cast<TrackEntryListeners*>(entry->rendererObject);
}

void SkeletonAnimation::onAnimationStateEvent(int trackIndex, EventType type, Event* event, int loopCount) {
  skeleton_animation_detail::callListener(_startListener, _endListener, _completeListener, _eventListener,
                                          trackIndex, type, event, loopCount);
}

void SkeletonAnimation::onTrackEntryEvent(int trackIndex, EventType type, Event* event, int loopCount) {
  // Events go to the listeners of the entry now current on that track; with no entry or no
  // listeners, nothing is called.
  TrackEntry* entry = AnimationState::getCurrent(_state, trackIndex);
  if (!entry || !entry->rendererObject) return;
  const auto* listeners = static_cast<TrackEntryListeners*>(entry->rendererObject);
  skeleton_animation_detail::callListener(listeners->startListener, listeners->endListener,
                                          listeners->completeListener, listeners->eventListener, trackIndex, type,
                                          event, loopCount);
}

}  // namespace rig
