#pragma once
// editor::ProcessBase: the clock shared by an armature's movement player and
// its bones' tweens. It counts frames of 1/60 s whatever the display rate,
// keeps the position inside the current pass (blend-in or body) as a frame
// count and a percent, and hands every advance to updateHandler, where the
// subclasses react to the end of a pass.
#include "base/Ref.h"

namespace editor {

// Loop states of a clock; the player and the tweens share them.
enum ProcessLoopState {
  kProcessSingleFrame = -4,  // the movement has no length
  kProcessOnceBlendIn = -3,
  kProcessLoopBlendIn = -2,
  kProcessLooping = 0,
  kProcessOnceBody = 2,
};

class ProcessBase : public kite::Ref {
 public:
  ProcessBase() = default;
  ~ProcessBase() override = default;
  ProcessBase(const ProcessBase&) = delete;
  ProcessBase& operator=(const ProcessBase&) = delete;

  // Starts from frame 0 of a pass of durationTo frames; the other two
  // arguments are for the subclasses.
  virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
  virtual void pause();
  virtual void resume();
  virtual void stop();

  // Advances by delta seconds. A delta over one second is a stall, not
  // animation time: it leaves everything as it was.
  virtual void update(float delta);

  // The percent of the pass in whole frames of the movement; also stored.
  virtual int getCurrentFrameIndex();

  virtual void setProcessScale(float scale) { _processScale = scale; }
  virtual float getProcessScale() const { return _processScale; }
  virtual void setIsPause(bool pause) { _isPause = pause; }
  virtual bool isPause() const { return _isPause; }
  virtual void setIsComplete(bool complete) { _isComplete = complete; }
  virtual bool isComplete() const { return _isComplete; }
  virtual void setIsPlaying(bool playing) { _isPlaying = playing; }
  virtual bool isPlaying() const { return _isPlaying; }
  virtual float getCurrentPercent() const { return _currentPercent; }
  virtual int getRawDuration() const { return _rawDuration; }

 protected:
  // Jumps to a frame of the body: a blend-in is over.
  virtual void gotoFrame(int frameIndex);
  // Called after every advance of the clock.
  virtual void updateHandler() {}

  // Playing from frameIndex of a movement whose last frame is lastFrame (a
  // movement of one frame has only frame 0, at percent 0).
  void jumpToFrame(int frameIndex, int lastFrame);
  // The end of the last pass: complete at percent 1.
  void finishAtEnd();

  // Frames counted in floats as whole frames: truncated toward zero, kept
  // inside int (NaN gives 0), since the data may hold any number.
  static int wholeFrames(float frames);

  float _processScale = 1.0f;
  bool _isPause = true;
  bool _isComplete = true;
  bool _isPlaying = false;
  float _currentPercent = 0.0f;
  int _rawDuration = 0;
  int _loopType = 1;
  int _tweenEasing = 0;
  // Seconds per frame.
  float _animationInternal = 1.0f / 60.0f;
  // Frames of one pass of the body.
  int _durationTween = 0;
  // Frames elapsed in the current pass.
  float _currentFrame = 0.0f;
  int _curFrameIndex = 0;
  // Length of the current pass in frames.
  int _nextFrameIndex = 0;
};

}  // namespace editor
