/*
 * Moves one bone through one movement's key frames on the ProcessBase clock. play picks the
 * starting segment and loop state. On each update, updateHandler turns the clock's percent into
 * one of two things: an eased blend-in from the pose at play, or, in the body, a percent inside
 * the current key-frame segment via updateFrameData. setBetween stores a segment as a start pose
 * (_from) and a difference (_between). tweenNodeTo writes start plus percent times difference into
 * the bone's tween data. Reaching a key frame also switches the display, z order, blend function
 * and a child armature's movement.
 */
#include "editor-support/armature/Tween.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "2d/TweenFunction.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/BoneData.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/FrameData.h"
#include "editor-support/armature/MovementBoneData.h"
#include "editor-support/armature/TransformHelp.h"

namespace editor {

namespace {

// Easing code: hold the segment's start pose.
constexpr int kTweenNoTween = 10000;
constexpr double kTweenHalfPi = 1.5707963267948966;

// Key frame indexes come from the data: their distance is kept inside int.
int frameDistance(int from, int to) {
  const int64_t distance = static_cast<int64_t>(to) - from;
  // Example: from the int minimum to the int maximum is clamped to the int maximum instead of
  // wrapping.
  if (distance > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (distance < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(distance);
}

// Custom curves read eight parameters and elastic ones the first: shorter
// lists from the data are not read at all (the curve's default applies).
float* tweenEasingParams(const FrameData* frame, int easing) {
  const int needed = easing == static_cast<int>(kite::TweenType::Custom) ? 8 : 1;
  return frame->easingParamCount >= needed ? frame->easingParams : nullptr;
}

}  // namespace

Tween::~Tween() {
  delete _from;
  delete _between;
}

bool Tween::init(Bone* bone) {
  // Deleting first lets init run again on the same tween without leaking the earlier frames.
  delete _from;
  delete _between;
  _from = new (std::nothrow) FrameData();
  _between = new (std::nothrow) FrameData();
  if (_from == nullptr || _between == nullptr) return false;
  _bone = bone;
  _tweenData = bone->getTweenData();
  // The bone shows no display until play or a key frame picks one.
  if (_tweenData != nullptr) _tweenData->displayIndex = -1;
  _animation = bone->getArmature() != nullptr ? bone->getArmature()->getAnimation() : nullptr;
  return true;
}

void Tween::resetSegment() {
  _totalDuration = 0;
  _betweenDuration = 0;
  _fromIndex = 0;
  _toIndex = 0;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing) {
  ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
  // Both blend-in states are negative; updateHandler moves them on to their body states.
  _loopType = loop != 0 ? kProcessLoopBlendIn : kProcessOnceBlendIn;
  // Clearing the cached segment makes updateFrameData search the key frames again.
  resetSegment();

  // Checked before setMovementBoneData replaces the track.
  const bool sameMovement = movementBoneData == _movementBoneData;
  setMovementBoneData(movementBoneData);
  // The duration is a float in the data and is truncated: 24.9 gives 24.
  _rawDuration = wholeFrames(_movementBoneData->duration);

  // The track must hold at least one key frame, since index 0 is read without a test.
  FrameData* first = _movementBoneData->getFrameData(0);
  _tweenData->displayIndex = first->displayIndex;

  if (Bone::addsRestTransform(_bone->getDataVersion())) {
    // The pose is blended from in the frames' own terms, relative to rest.
    TransformHelp::nodeSub(*_tweenData, *_bone->getBoneData());
    _tweenData->scaleX += 1.0f;
    _tweenData->scaleY += 1.0f;
  }

  // A movement of no length plays one frame: it blends from the current pose to the first frame,
  // or sits on that frame when durationTo is 0.
  if (_rawDuration == 0) {
    _loopType = kProcessSingleFrame;
    if (durationTo == 0) {
      setBetween(first, first);
    } else {
      setBetween(_tweenData, first);
    }
    // Linear rather than the no-tween code, so updateHandler keeps writing the pose.
    _frameTweenEasing = static_cast<int>(kite::TweenType::Linear);
  } else {
    // A single key frame also blends toward itself: left unprepared, the
    // blend-in would run along the last movement's segment (or, on a first
    // play, grow the bone's scales from 1 to 2).
    const bool severalFrames = _movementBoneData->frames.size() > 1;
    // Example: durationTween 30 with a track scale of 0.5 gives a body pass of 15 frames.
    if (severalFrames) _durationTween = wholeFrames(static_cast<float>(durationTween) * _movementBoneData->scale);
    if (severalFrames && loop != 0 && _movementBoneData->delay != 0.0f) {
      // A delayed bone starts looping part-way into its track.
      const float percent = updateFrameData(1.0f - _movementBoneData->delay);
      setBetween(_tweenData, tweenNodeTo(percent, _between));
    } else if (sameMovement || durationTo == 0) {
      setBetween(first, first);
    } else {
      setBetween(_tweenData, first);
    }
  }
  // Writes the start pose at once, so the bone shows it before the first update.
  tweenNodeTo(0.0f);
}

void Tween::gotoAndPlay(int frameIndex) {
  // Example: with 25 raw frames, lastFrame is 24, so frame 12 is percent 0.5.
  jumpToFrame(frameIndex, _rawDuration - 1);
  // The next update searches the key frames again from the jump target.
  resetSegment();
}

void Tween::gotoAndPause(int frameIndex) {
  gotoAndPlay(frameIndex);
  pause();
}

void Tween::updateHandler() {
  if (_currentPercent >= 1.0f) {
    switch (_loopType) {
      case kProcessSingleFrame:
      case kProcessOnceBody:
        finishAtEnd();
        break;
      case kProcessOnceBlendIn:
        _loopType = kProcessOnceBody;
        if (_durationTween <= 0) {
          finishAtEnd();
          break;
        }
        // The overshoot is carried into the body. Example: percent 1.2 with a 10-frame blend-in
        // and a 20-frame body gives 0.1.
        _currentPercent = (_currentPercent - 1.0f) * static_cast<float>(_nextFrameIndex) /
                          static_cast<float>(_durationTween);
        if (_currentPercent >= 1.0f) {
          finishAtEnd();
        } else {
          _nextFrameIndex = _durationTween;
          _currentFrame = _currentPercent * static_cast<float>(_durationTween);
          resetSegment();
        }
        break;
      case kProcessLoopBlendIn: {
        _loopType = kProcessLooping;
        // A pass of at least one frame keeps update advancing through the loop.
        _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
        const float delay = _movementBoneData->delay;
        if (delay != 0.0f) {
          // Example: delay 0.25 over a 20-frame pass starts at frame 15, percent 0.75.
          _currentFrame = (1.0f - delay) * static_cast<float>(_nextFrameIndex);
          _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
        } else {
          _currentPercent = 0.0f;
          _currentFrame = 0.0f;
        }
        resetSegment();
        break;
      }
      default:
        // A looping body keeps going: only the frame count wraps here.
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        break;
    }
  }

  float percent = _currentPercent;
  // Negative loop states are the blend-ins.
  if (percent < 1.0f && _loopType < 0) {
    // The blend-in eases out from the pose at play, whatever the data's easing.
    _currentPercent = static_cast<float>(std::sin(static_cast<double>(percent) * kTweenHalfPi));
    percent = _currentPercent;
  } else if (_loopType >= 0) {
    percent = updateFrameData(percent);
  }
  // With the no-tween code, the tween data is left as it is.
  if (_frameTweenEasing != kTweenNoTween) tweenNodeTo(percent);
}

void Tween::setBetween(FrameData* from, FrameData* to, bool limit) {
  if ((from->displayIndex < 0) != (to->displayIndex < 0)) {
    // A display appears or disappears here: the shown end's pose, unmoved.
    _from->copy(from->displayIndex >= 0 ? from : to);
    _between->subtract(to, to, false);
  } else {
    _from->copy(from);
    _between->subtract(from, to, limit);
  }
  if (!from->tweenFrame && from != _tweenData) {
    _tweenData->copy(from);
    _tweenData->tweenFrame = true;
  }
  // Display, z order, blending and the child's movement follow the segment's start frame.
  arriveKeyFrame(from);
}

void Tween::arriveKeyFrame(FrameData* keyFrameData) {
  if (keyFrameData == nullptr) return;
  DisplayManager* displayManager = _bone->getDisplayManager();
  // A display forced on the bone is not replaced by key frames.
  if (!displayManager->isForceChangeDisplay()) displayManager->changeDisplayWithIndex(keyFrameData->displayIndex, false);
  _tweenData->zOrder = keyFrameData->zOrder;
  _bone->updateZOrder();
  _bone->setBlendFunc(keyFrameData->blendFunc);
  Armature* childArmature = _bone->getChildArmature();
  // The child switches movement only when the frame names one and the child has an animation.
  if (childArmature != nullptr && !keyFrameData->movement.empty() && childArmature->getAnimation() != nullptr) {
    childArmature->getAnimation()->play(keyFrameData->movement, -1, -1);
  }
}

FrameData* Tween::tweenNodeTo(float percent, FrameData* node) {
  if (node == nullptr) node = _tweenData;
  // A start frame marked not to tween pins the pose to _from for the whole segment.
  if (!_from->tweenFrame) percent = 0.0f;
  node->x = _from->x + percent * _between->x;
  node->y = _from->y + percent * _between->y;
  node->skewX = _from->skewX + percent * _between->skewX;
  node->skewY = _from->skewY + percent * _between->skewY;
  node->scaleX = _from->scaleX + percent * _between->scaleX;
  node->scaleY = _from->scaleY + percent * _between->scaleY;
  _bone->setTransformDirty(true);
  // Colour is written only when the segment carries colour.
  if (_between->hasColor) tweenColorTo(percent, node);
  return node;
}

void Tween::tweenColorTo(float percent, FrameData* node) {
  const auto channel = [percent](int from, int between) {
    // Channels are truncated. Example: from 255 with a difference of -100 at percent 0.5 gives
    // 205.
    return wholeFrames(static_cast<float>(from) + static_cast<float>(between) * percent);
  };
  node->a = channel(_from->a, _between->a);
  node->r = channel(_from->r, _between->r);
  node->g = channel(_from->g, _between->g);
  node->b = channel(_from->b, _between->b);
  _bone->updateColor();
}

float Tween::updateFrameData(float currentPercent) {
  // Example: a delayed loop's 1.25 becomes 0.25, back on the track.
  if (currentPercent > 1.0f && _movementBoneData->delay != 0.0f) currentPercent = std::fmod(currentPercent, 1.0f);

  // Frames from the start of the track. Example: percent 0.5 over 25 raw frames is frame 12.
  const float playedTime = currentPercent * static_cast<float>(_rawDuration - 1);
  // Inside the cached segment, no key-frame search and no setBetween call happen.
  const bool inSegment = static_cast<float>(_totalDuration) <= playedTime &&
                         playedTime < static_cast<float>(_totalDuration) + static_cast<float>(_betweenDuration);
  if (!inSegment) {
    const kite::Vector<FrameData*>& frames = _movementBoneData->frames;
    const int count = static_cast<int>(frames.size());
    FrameData* first = frames.at(0);
    FrameData* last = frames.at(count - 1);

    // Before the first key frame, the pose holds there and the clock's percent is returned.
    if (playedTime < static_cast<float>(first->frameIndex)) {
      setBetween(first, first);
      return _currentPercent;
    }
    // Past the last key frame, the first step still searches so the frame events fire once; later
    // steps only hold the last frame.
    if (playedTime >= static_cast<float>(last->frameIndex)) {
      if (_passLastFrame) {
        setBetween(last, last);
        return _currentPercent;
      }
      _passLastFrame = true;
    } else {
      _passLastFrame = false;
    }

    const int eventFrameIndex = wholeFrames(playedTime);
    FrameData* from = nullptr;
    FrameData* to = nullptr;
    // Only forward, wrapping past the last key frame: every key frame passed
    // since the last step reports its event, in time order. Between the first
    // and the last key frame some pair always holds the played time.
    do {
      _fromIndex = _toIndex;
      from = frames.at(_fromIndex);
      _totalDuration = from->frameIndex;
      // After the last frame the search wraps to index 0.
      _toIndex = _fromIndex + 1 < count ? _fromIndex + 1 : 0;
      to = frames.at(_toIndex);
      if (!from->event.empty() && _animation != nullptr && !_animation->isIgnoreFrameEvent()) {
        _animation->frameEvent(_bone, from->event, from->frameIndex, eventFrameIndex);
      }
      // No wrapping pair holds a time at or past the last key frame, so this stop at the last
      // frame is what ends the search there.
      if (playedTime == static_cast<float>(from->frameIndex) || (_passLastFrame && _fromIndex == count - 1)) break;
    } while (playedTime < static_cast<float>(from->frameIndex) || playedTime >= static_cast<float>(to->frameIndex));

    // Example: key frames at 10 and 25 give a 15-frame segment.
    _betweenDuration = frameDistance(from->frameIndex, to->frameIndex);
    _frameTweenEasing = from->easing;
    setBetween(from, to, false);
  }

  // Two key frames at one index make a zero-length segment, which stays at its start pose.
  float localPercent = _betweenDuration == 0 ? 0.0f
                                             : (playedTime - static_cast<float>(_totalDuration)) /
                                                   static_cast<float>(_betweenDuration);
  // The frame's own easing comes first; 0 there falls back to the easing given to play.
  const int easing = _frameTweenEasing != 0 ? _frameTweenEasing : _tweenEasing;
  // Past the last key frame, and for the linear and no-tween codes, the percent is used as it is.
  if (easing != 0 && easing != kTweenNoTween && !_passLastFrame) {
    localPercent = kite::tweenTo(localPercent, static_cast<kite::TweenType>(easing), tweenEasingParams(_from, easing));
  }
  return localPercent;
}

}  // namespace editor
