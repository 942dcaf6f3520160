#pragma once
// Timeline animations of node trees loaded from scene-editor files.
//
// ActionTimelineData carries one node's action tag, the number that binds
// the node to the timelines of its file; the extension-data component of
// every loaded node holds one.
//
// ActionTimeline is the action that plays such an animation. It is run on
// the root of the loaded tree; on start it gives each of its timelines the
// node below the root whose "ComExtensionData" component carries the
// timeline's action tag. Each step turns elapsed time into a frame number
// (60 frames a second, scaled by the time speed) and advances every
// timeline to it. It plays a range of frames once or in a loop, jumps and
// pauses, plays named ranges (animation infos), and reports event key
// frames and the arrival at the last frame to two listeners, which may call
// back into the action. Key frames reach it through their timeline
// (Frame::emitEvent) and inner-action key frames drive the ActionTimeline
// running on their node.
//
// Every operation is virtual and calls the others virtually, so a subclass
// changes the behaviour of every caller. Stepping allocates nothing.
#include <functional>
#include <map>
#include <string>

#include "2d/Action.h"
#include "base/Ref.h"
#include "base/Vector.h"

namespace kite {
class Node;
}

namespace editor {
namespace timeline {

class Frame;
class Timeline;

class ActionTimelineData : public kite::Ref {
 public:
  // Autoreleased; null when init fails.
  static ActionTimelineData* create(int actionTag);

  ~ActionTimelineData() override = default;

  virtual void setActionTag(int actionTag) { _actionTag = actionTag; }
  virtual int getActionTag() const { return _actionTag; }
  virtual bool init(int actionTag);

 protected:
  ActionTimelineData() = default;

 private:
  int _actionTag = 0;
};

// A named range of frames, both ends included.
struct AnimationInfo {
  AnimationInfo() = default;
  AnimationInfo(const std::string& otherName, int otherStartIndex, int otherEndIndex)
      : name(otherName), startIndex(otherStartIndex), endIndex(otherEndIndex) {}

  std::string name;
  int startIndex = 0;
  int endIndex = 0;
};

class ActionTimeline : public kite::Action {
 public:
  // Autoreleased; null when allocation or init fails.
  static ActionTimeline* create();

  ~ActionTimeline() override;

  // A new action with the duration, the time speed, clones of the
  // timelines (in ascending tag order) and the animation infos; not
  // playing, no target, no listeners. Null when the load it is made in
  // cannot hold its frames.
  ActionTimeline* clone() const override;
  ActionTimeline* reverse() const override { return nullptr; }
  // Never ends by itself: it stays with its node, playing or not, until it
  // is stopped.
  bool isDone() const override { return false; }
  // Binds the timelines to the nodes of the target's tree by action tag
  // (the last node of a tag in a depth-first, parent-first walk wins; each
  // timeline is handed that node once) and takes the target's tag. Applies
  // no key frame.
  void startWithTarget(kite::Node* target) override;
  void step(float delta) override;

  // Plays the named range; an unknown name does nothing.
  virtual void play(const std::string& animationName, bool loop);
  virtual bool init() { return true; }

  // Jump to currentFrameIndex and play startIndex..endIndex from there; the
  // shorter forms play from the start, to the duration, in a loop.
  virtual void gotoFrameAndPlay(int startIndex);
  virtual void gotoFrameAndPlay(int startIndex, bool loop);
  virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
  virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
  // Rests on startIndex; the end frame stays.
  virtual void gotoFrameAndPause(int startIndex);
  virtual void pause() { _playing = false; }
  virtual void resume() { _playing = true; }
  virtual bool isPlaying() const { return _playing; }

  virtual void setTimeSpeed(float speed) { _timeSpeed = speed; }
  virtual float getTimeSpeed() const { return _timeSpeed; }
  virtual void setDuration(int duration) { _duration = duration; }
  virtual int getDuration() const { return _duration; }
  virtual int getStartFrame() const { return _startFrame; }
  virtual int getEndFrame() const { return _endFrame; }
  // Only inside start..end; moves the time, applies nothing.
  virtual void setCurrentFrame(int frameIndex);
  virtual int getCurrentFrame() const { return _currentFrame; }

  // Retained, grouped by the timeline's action tag; a timeline already in
  // its group is not added again.
  virtual void addTimeline(Timeline* timeline);
  virtual void removeTimeline(Timeline* timeline);
  // In order of addition, the order they are stepped in.
  virtual const kite::Vector<Timeline*>& getTimelines() const { return _timelineList; }

  // The first info of a name stays.
  virtual void addAnimationInfo(const AnimationInfo& info);
  virtual void removeAnimationInfo(const std::string& name);
  virtual bool isAnimationInfoExists(const std::string& name) const;
  // A copy; an unknown name gives an empty info (frames 0 and 0).
  virtual AnimationInfo getAnimationInfo(const std::string& name) const;

  // Every timeline jumps to the frame; nothing without a target.
  virtual void gotoFrame(int frameIndex);
  // Every timeline advances to the frame.
  virtual void stepToFrame(int frameIndex);

  // Calls the frame-event listener with the frame when one is set.
  virtual void emitFrameEvent(Frame* frame);

  // A listener may replace or clear itself while it runs; the change takes
  // effect when it returns.
  void setFrameEventCallFunc(std::function<void(Frame*)> listener);
  void clearFrameEventCallFunc() { setFrameEventCallFunc(nullptr); }
  void setLastFrameCallFunc(std::function<void()> listener);
  void clearLastFrameCallFunc() { setLastFrameCallFunc(nullptr); }

 protected:
  ActionTimeline() = default;

  // The parent, then its subtree depth first, parents before children,
  // with a stack of its own whatever the tree's depth.
  void foreachNodeDescendant(kite::Node* parent, std::function<void(kite::Node*)> callback);
  void emitLastFrame();

  std::map<int, kite::Vector<Timeline*>> _timelineMap;
  kite::Vector<Timeline*> _timelineList;
  int _duration = 0;
  double _time = 0.0;  // seconds since frame 0
  float _timeSpeed = 1.0f;
  float _frameInterval = 1.0f / 60.0f;  // seconds per frame
  bool _playing = false;
  int _currentFrame = 0;
  int _startFrame = 0;
  int _endFrame = 0;
  bool _loop = false;
  std::function<void(Frame*)> _frameEventListener;
  std::function<void()> _lastFrameListener;
  std::map<std::string, AnimationInfo> _animationInfos;

 private:
  // A listener replaced while it runs is kept until it returns.
  bool _inFrameEventListener = false;
  bool _inLastFrameListener = false;
  bool _frameEventListenerPending = false;
  bool _lastFrameListenerPending = false;
  std::function<void(Frame*)> _pendingFrameEventListener;
  std::function<void()> _pendingLastFrameListener;
};

}  // namespace timeline
}  // namespace editor
