#pragma once
// Timeline animations of node trees loaded from scene-editor files.
//
// ActionTimelineData carries one node's action tag, the number that binds
// the node to the timelines of its file; the extension-data component of
// every loaded node holds one.
//
// ActionTimeline is the action that plays such an animation: a range of
// frames, played once or in a loop, named ranges (animation infos) and a
// listener for event key frames. Key frames reach it through their
// timeline (Frame::emitEvent) and inner-action key frames drive the
// ActionTimeline running on their node. Its operations are virtual so that
// a subclass changes the behaviour of every caller.
#include <functional>
#include <map>
#include <string>

#include "2d/Action.h"
#include "base/Ref.h"

namespace editor {
namespace timeline {

class Frame;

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

  ~ActionTimeline() override = default;

  virtual bool init() { return true; }

  // Never ends by itself: it stays with its node, playing or not, until it
  // is stopped.
  bool isDone() const override { return false; }

  // Plays start..end from start; the loop flag says whether the range
  // restarts at its end.
  virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
  // Rests on startIndex; the end frame stays.
  virtual void gotoFrameAndPause(int startIndex);
  virtual void pause() { _playing = false; }
  virtual void resume() { _playing = true; }
  virtual bool isPlaying() const { return _playing; }

  virtual void setDuration(int duration) { _duration = duration; }
  virtual int getDuration() const { return _duration; }
  virtual int getStartFrame() const { return _startFrame; }
  virtual int getEndFrame() const { return _endFrame; }
  virtual int getCurrentFrame() const { return _currentFrame; }

  // The first info of a name stays.
  virtual void addAnimationInfo(const AnimationInfo& info);
  virtual bool isAnimationInfoExists(const std::string& name) const;
  // A copy; an unknown name gives an empty info (frames 0 and 0).
  virtual AnimationInfo getAnimationInfo(const std::string& name) const;

  // Calls the frame-event listener with the frame when one is set.
  virtual void emitFrameEvent(Frame* frame);

  void setFrameEventCallFunc(std::function<void(Frame*)> listener) { _frameEventListener = std::move(listener); }
  void clearFrameEventCallFunc() { _frameEventListener = nullptr; }

 protected:
  ActionTimeline() = default;

  int _duration = 0;
  float _frameInterval = 1.0f / 60.0f;  // seconds per frame
  double _time = 0.0;                   // seconds since frame 0
  bool _playing = false;
  int _currentFrame = 0;
  int _startFrame = 0;
  int _endFrame = 0;
  bool _loop = false;
  std::function<void(Frame*)> _frameEventListener;
  std::map<std::string, AnimationInfo> _animationInfos;
};

}  // namespace timeline
}  // namespace editor
