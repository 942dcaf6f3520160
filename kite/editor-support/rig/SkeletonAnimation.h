#pragma once
// A skeleton renderer that plays animations: it owns an animation state over
// its skeleton and, every frame on stage, advances it, applies it and updates
// the world transform so the renderer draws the new pose.
#include <functional>
#include <string>

#include "editor-support/rig/AnimationState.h"
#include "editor-support/rig/SkeletonRenderer.h"

namespace rig {

struct Event;

using StartListener = std::function<void(int trackIndex)>;
using EndListener = std::function<void(int trackIndex)>;
using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
using EventListener = std::function<void(int trackIndex, Event* event)>;

// Listeners of one track entry, owned by the entry (its rendererObject).
struct TrackEntryListeners {
  StartListener startListener;
  EndListener endListener;
  CompleteListener completeListener;
  EventListener eventListener;
};

class SkeletonAnimation : public SkeletonRenderer {
 public:
  // Autoreleased; none, with a logged message, when either file cannot be
  // loaded.
  static SkeletonAnimation* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                           float scale = 1);

  SkeletonAnimation(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
  ~SkeletonAnimation() override;

  // Renderer time, then the state: update, apply (listeners run here), world
  // transform.
  void update(float deltaTime) override;

  // The new entry, or none (logged) when the skeleton has no animation of
  // exactly that name; the track then keeps what it played.
  TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
  AnimationState* getState() const { return _state; }

  void setStartListener(const StartListener& listener) { _startListener = listener; }
  void setEndListener(const EndListener& listener) { _endListener = listener; }
  void setCompleteListener(const CompleteListener& listener) { _completeListener = listener; }
  void setEventListener(const EventListener& listener) { _eventListener = listener; }
  // The entry's own listeners, made on first use; they hear that entry only,
  // before the node's listeners.
  TrackEntryListeners* getListenersForEntry(TrackEntry* entry);

  // Calls the node's listener for the type.
  virtual void onAnimationStateEvent(int trackIndex, EventType type, Event* event, int loopCount);
  // Calls the listener of the track's current entry for the type.
  virtual void onTrackEntryEvent(int trackIndex, EventType type, Event* event, int loopCount);

 private:
  AnimationState* _state = nullptr;
  bool _ownsAnimationStateData = true;
  StartListener _startListener;
  EndListener _endListener;
  CompleteListener _completeListener;
  EventListener _eventListener;
};

}  // namespace rig
