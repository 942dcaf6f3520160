/*
 * Runs the frame clock that animations build on. play starts a pass; pause, resume and stop only
 * flip the state flags. update turns elapsed seconds into elapsed frames and a percent of the
 * current pass, then calls updateHandler. getCurrentFrameIndex, gotoFrame and jumpToFrame convert
 * between that percent and movement frame indices. A jump moves a blend-in loop state on to its
 * body state.
 */
#include "editor-support/armature/ProcessBase.h"

#include <cmath>
#include <limits>

namespace editor {

void ProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing) {
  (void)durationTween;
  (void)loop;
  _isComplete = false;
  _isPause = false;
  _isPlaying = true;
  _currentFrame = 0.0f;
  // The blend-in is the first pass. With durationTo 0, the first update sets percent 1 at once.
  _nextFrameIndex = durationTo;
  _tweenEasing = tweenEasing;
}

void ProcessBase::pause() {
  _isPause = true;
  _isPlaying = false;
}

void ProcessBase::resume() {
  _isPause = false;
  _isPlaying = true;
}

void ProcessBase::stop() {
  _isComplete = true;
  _isPlaying = false;
}

void ProcessBase::update(float delta) {
  // A movement with less than one raw frame never advances.
  if (_isComplete || _isPause || _rawDuration < 1 || delta > 1.0f) return;
  // A pass of zero frames is over at once: percent 1 lets updateHandler move to the next state.
  if (_nextFrameIndex <= 0) {
    _currentPercent = 1.0f;
    _currentFrame = 0.0f;
  } else {
    // Example: at scale 1 and 1/60 s per frame, a delta of 1/30 adds 2 frames. From frame 3 of a
    // 10-frame pass, that gives 5.
    const float frames = _currentFrame + _processScale * (delta / _animationInternal);
    const auto passLength = static_cast<float>(_nextFrameIndex);
    // The percent is not wrapped, so a value of 1 or more tells updateHandler the pass has ended;
    // only the frame count wraps.
    _currentPercent = frames / passLength;
    _currentFrame = std::fmod(frames, passLength);
  }
  updateHandler();
}

int ProcessBase::wholeFrames(float frames) {
  if (!(frames == frames)) return 0;
  if (frames >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (frames <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(frames);
}

int ProcessBase::getCurrentFrameIndex() {
  // Example: percent 0.5 over 11 raw frames gives frame 5.
  _curFrameIndex = wholeFrames(_currentPercent * static_cast<float>(_rawDuration - 1));
  return _curFrameIndex;
}

void ProcessBase::gotoFrame(int frameIndex) {
  if (_loopType == kProcessLoopBlendIn) {
    _loopType = kProcessLooping;
  } else if (_loopType == kProcessOnceBlendIn) {
    _loopType = kProcessOnceBody;
  }
  _curFrameIndex = frameIndex;
  // From here the pass is the body, so the clock counts through the body's frames.
  _nextFrameIndex = _durationTween;
}

void ProcessBase::jumpToFrame(int frameIndex, int lastFrame) {
  _isPlaying = true;
  _isComplete = false;
  _isPause = false;
  gotoFrame(frameIndex);
  // Example: frame 5 with lastFrame 10 gives percent 0.5. The elapsed frames are then that share
  // of the body pass that gotoFrame set.
  _currentPercent = lastFrame > 0 ? static_cast<float>(_curFrameIndex) / static_cast<float>(lastFrame) : 0.0f;
  _currentFrame = static_cast<float>(_nextFrameIndex) * _currentPercent;
}

void ProcessBase::finishAtEnd() {
  _currentPercent = 1.0f;
  _isComplete = true;
  _isPlaying = false;
}

}  // namespace editor
