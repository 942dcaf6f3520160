/*
 * Drives one armature's movements. play looks a movement up in the animation data, derives its
 * blend-in length, body length and loop mode, and hands each animated bone's tween its frames,
 * collecting those tweens in a list. Each update advances the inherited clock, then every listed
 * tween, then drains the frame-event queue and then the movement-event queue. updateHandler runs
 * once the clock's percent reaches 1: it moves the loop type from blend-in to body or looping and
 * queues START, LOOP_COMPLETE or COMPLETE. A list of movements is walked by updateMovementList,
 * which runs again after each COMPLETE so the next entry starts.
 */
#include "editor-support/armature/ArmatureAnimation.h"

#include <utility>

#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/MovementData.h"
#include "editor-support/armature/Tween.h"

namespace editor {

namespace {

// A nested armature shown by the bone plays at its bone's speed.
void setNestedArmatureSpeed(Bone* bone, float speed) {
  // Only a bone that currently shows a child armature with its own player is affected; other bones
  // are skipped.
  Armature* child = bone->getChildArmature();
  if (child != nullptr && child->getAnimation() != nullptr) child->getAnimation()->setSpeedScale(speed);
}

}  // namespace

// Releases the two references the setters retained; the armature was never retained, so it is left
// alone.
ArmatureAnimation::~ArmatureAnimation() {
  if (_animationData != nullptr) _animationData->release();
  if (_userObject != nullptr) _userObject->release();
}

// The armature is stored without a retain, so the owner has to outlive this player.
bool ArmatureAnimation::init(Armature* armature) {
  _armature = armature;
  _tweenList.clear();
  return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data) {
  if (data == _animationData) return;
  // The new data is retained before the old is released.
  if (data != nullptr) data->retain();
  if (_animationData != nullptr) _animationData->release();
  _animationData = data;
}

void ArmatureAnimation::setUserObject(kite::Ref* userObject) {
  if (userObject == _userObject) return;
  if (userObject != nullptr) userObject->retain();
  if (_userObject != nullptr) _userObject->release();
  _userObject = userObject;
}

void ArmatureAnimation::pause() {
  for (Tween* tween : _tweenList) tween->pause();
  ProcessBase::pause();
}

void ArmatureAnimation::resume() {
  for (Tween* tween : _tweenList) tween->resume();
  ProcessBase::resume();
}

void ArmatureAnimation::stop() {
  for (Tween* tween : _tweenList) tween->stop();
  // With the list emptied, a later resume or update touches no tween until the next play.
  _tweenList.clear();
  ProcessBase::stop();
}

void ArmatureAnimation::setSpeedScale(float speedScale) {
  // An unchanged speed returns early and skips the walk over every bone.
  if (speedScale == _speedScale) return;
  _speedScale = speedScale;
  // A movement scale of 0.5 with speed 2 gives a process scale of 1.0; with no movement yet, the
  // speed alone is used.
  _processScale = _movementData != nullptr ? _movementData->scale * speedScale : speedScale;
  if (_armature == nullptr) return;
  // Every bone of the armature is updated, not just the listed tweens.
  for (Bone* bone : _armature->getBoneOrder()) {
    bone->getTween()->setProcessScale(_processScale);
    setNestedArmatureSpeed(bone, _processScale);
  }
}

void ArmatureAnimation::play(const std::string& animationName, int durationTo, int loop) {
  // Without animation data there is nothing to look a name up in.
  if (animationName.empty() || _animationData == nullptr || _armature == nullptr) return;
  // An unknown name leaves _movementData null and returns, so setSpeedScale and gotoAndPlay then
  // treat the player as having no movement.
  _movementData = _animationData->getMovement(animationName);
  if (_movementData == nullptr) return;

  _rawDuration = _movementData->duration;
  _movementID = animationName;
  _processScale = _speedScale * _movementData->scale;

  if (durationTo == -1) durationTo = _movementData->durationTo;
  // A durationTween of 0 means the body lasts the raw duration: duration 30 with durationTween 0
  // gives 30.
  const int durationTween = _movementData->durationTween == 0 ? _rawDuration : _movementData->durationTween;
  const int tweenEasing = _movementData->easing;
  // A negative loop takes the movement's flag: 1 when it loops, else 0.
  if (loop < 0) loop = _movementData->loop ? 1 : 0;

  // List mode is dropped here and set back by updateMovementList after its call, so a direct play
  // ends any running list.
  _onMovementList = false;
  ProcessBase::play(durationTo, durationTween, loop, tweenEasing);

  // A movement of zero frames gets the single-frame type, which updateHandler completes as soon as
  // the percent reaches 1; otherwise loop picks the blend-in type.
  if (_rawDuration == 0) {
    _loopType = kProcessSingleFrame;
  } else {
    _loopType = loop != 0 ? kProcessLoopBlendIn : kProcessOnceBlendIn;
    _durationTween = durationTween;
  }

  // The list is rebuilt from the bones the new movement animates, in the armature's bone order.
  _tweenList.clear();
  for (Bone* bone : _armature->getBoneOrder()) {
    MovementBoneData* movementBoneData = _movementData->getMovementBoneData(bone->getName());
    Tween* tween = bone->getTween();
    if (movementBoneData != nullptr && !movementBoneData->frames.empty()) {
      _tweenList.pushBack(tween);
      // Each bone's data takes the whole movement's duration, so its tween measures frames against
      // the same length as the player.
      movementBoneData->duration = static_cast<float>(_movementData->duration);
      tween->play(movementBoneData, durationTo, durationTween, loop, tweenEasing);
      tween->setProcessScale(_processScale);
      setNestedArmatureSpeed(bone, _processScale);
    } else if (!bone->isIgnoreMovementBoneData()) {
      bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
      tween->stop();
    }
  }

  // The new pose at once; events already queued are dispatched with it.
  _armature->update(0.0f);
}

void ArmatureAnimation::playByIndex(int animationIndex, int durationTo, int loop) {
  // Same as playWithIndex.
  playWithIndex(animationIndex, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int loop) {
  if (_animationData == nullptr) return;
  const std::vector<std::string>& names = _animationData->movementNames;
  // A negative or too-large index returns without changing the current movement.
  if (animationIndex < 0 || static_cast<size_t>(animationIndex) >= names.size()) return;
  // A copy: playing may replace the animation data's names.
  const std::string name = names[static_cast<size_t>(animationIndex)];
  play(name, durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop) {
  if (movementNames.empty()) return;
  // The names are copied, so the caller may change its vector afterwards.
  _movementList = movementNames;
  _movementListLoop = loop;
  _movementListDurationTo = durationTo;
  _onMovementList = true;
  _movementIndex = 0;
  updateMovementList();
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop) {
  if (_animationData == nullptr) return;
  const std::vector<std::string>& names = _animationData->movementNames;
  std::vector<std::string> movementNames;
  movementNames.reserve(movementIndexes.size());
  for (int index : movementIndexes) {
    // One index out of range drops the whole list: nothing is played and the current movement goes
    // on.
    if (index < 0 || static_cast<size_t>(index) >= names.size()) return;
    movementNames.push_back(names[static_cast<size_t>(index)]);
  }
  playWithNames(movementNames, durationTo, loop);
}

void ArmatureAnimation::updateMovementList() {
  // Runs only in list mode; because play clears that mode, a plain play after the list started
  // stops it here.
  if (!_onMovementList || _movementList.empty()) return;
  if (_movementListLoop) {
    // The stored index always names the next entry. With three names the order is 0, 1, 2, 0.
    if (_movementIndex >= _movementList.size()) _movementIndex = 0;
    const std::string name = _movementList[_movementIndex];
    _movementIndex = _movementIndex + 1 < _movementList.size() ? _movementIndex + 1 : 0;
    // Each entry plays once (loop 0), so its own COMPLETE moves the list on.
    play(name, _movementListDurationTo, 0);
  } else if (_movementIndex < _movementList.size()) {
    const std::string name = _movementList[_movementIndex];
    ++_movementIndex;
    play(name, _movementListDurationTo, 0);
  }
  // play leaves list mode; the list goes on at the movement's completion.
  _onMovementList = true;
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
  // Frames run from 0 to duration - 1: with duration 30, frame 30 is rejected.
  if (_movementData == nullptr || frameIndex < 0 || frameIndex >= _movementData->duration) return;
  // The caller's flag is saved so isIgnoreFrameEvent reports true while the clock, the tweens and
  // the zero-time pose jump; the saved value comes back afterwards.
  const bool ignoreFrameEvent = _ignoreFrameEvent;
  _ignoreFrameEvent = true;
  jumpToFrame(frameIndex, _movementData->duration - 1);
  for (Tween* tween : _tweenList) tween->gotoAndPlay(frameIndex);
  _armature->update(0.0f);
  _ignoreFrameEvent = ignoreFrameEvent;
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
  // Jumps first, so the paused pose is the new frame's.
  gotoAndPlay(frameIndex);
  pause();
}

void ArmatureAnimation::updateHandler() {
  // Below 1 the current phase is still mid-way and nothing changes.
  if (_currentPercent < 1.0f) return;
  switch (_loopType) {
    case kProcessSingleFrame:
    case kProcessOnceBody:
      finishAtEnd();
      // COMPLETE is queued before the next list entry's play, whose zero-time update dispatches
      // it.
      movementEvent(_armature, MovementEventType::COMPLETE, _movementID);
      updateMovementList();
      break;
    case kProcessOnceBlendIn:
      _loopType = kProcessOnceBody;
      // The overshoot past the blend-in becomes body time. Percent 1.2 over a 10-frame blend-in
      // gives frame 2, and with a 20-frame body the percent becomes 0.1.
      _currentFrame = (_currentPercent - 1.0f) * static_cast<float>(_nextFrameIndex);
      _currentPercent = _currentFrame / static_cast<float>(_durationTween);
      // If the overshoot already covers the whole body, START is not queued.
      if (_currentPercent < 1.0f) {
        _nextFrameIndex = _durationTween;
        movementEvent(_armature, MovementEventType::START, _movementID);
      }
      break;
    case kProcessLoopBlendIn:
      _loopType = kProcessLooping;
      // The overshoot carries into the first loop: percent 1.25 becomes 0.25.
      _currentPercent = std::fmod(_currentPercent, 1.0f);
      _currentFrame = _nextFrameIndex == 0 ? 0.0f : std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
      // A body of 0 frames counts as 1, so the looping case's fmod never takes a zero divisor.
      _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
      movementEvent(_armature, MovementEventType::START, _movementID);
      break;
    default:
      // Frame 23 of a 20-frame loop wraps to 3.
      _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
      movementEvent(_armature, MovementEventType::LOOP_COMPLETE, _movementID);
      break;
  }
}

void ArmatureAnimation::movementEvent(Armature* armature, MovementEventType type, const std::string& movementID) {
  // Nothing is recorded while no listener is set, so setting one later replays no earlier events.
  if (_movementEventListener) _movementEventQueue.push_back({armature, type, movementID});
}

void ArmatureAnimation::frameEvent(Bone* bone, const std::string& frameEventName, int originFrameIndex,
                                   int currentFrameIndex) {
  if (_frameEventListener) _frameEventQueue.push_back({bone, frameEventName, originFrameIndex, currentFrameIndex});
}

void ArmatureAnimation::update(float delta) {
  ProcessBase::update(delta);
  // By index: a tween's key frame may start a nested armature, never this list.
  for (ssize_t i = 0; i < _tweenList.size(); ++i) _tweenList.at(i)->update(delta);
  dispatchEvents();
}

void ArmatureAnimation::dispatchEvents() {
  // With both heads at their queue ends nothing is pending, and the armature is not retained.
  if (_frameEventHead == _frameEventQueue.size() && _movementEventHead == _movementEventQueue.size()) return;
  // A listener may take the armature out of the scene: it lives to the
  // frame's end.
  _armature->retain();
  _armature->autorelease();

  // Listeners may play (queuing and dispatching more, re-entrantly): each
  // record is taken out before its listener runs.
  while (_frameEventHead < _frameEventQueue.size()) {
    // The head is advanced before the call, so a nested dispatch starts after this record.
    const FrameEventRecord record = std::move(_frameEventQueue[_frameEventHead++]);
    // isIgnoreFrameEvent reports true while a frame listener runs and reads false afterwards.
    _ignoreFrameEvent = true;
    if (_frameEventListener) {
      _frameEventListener(record.bone, record.frameEventName, record.originFrameIndex, record.currentFrameIndex);
    }
    _ignoreFrameEvent = false;
  }
  // Clearing keeps the capacity. A nested dispatch that already drained the queue leaves it empty,
  // which stops the loop above.
  _frameEventQueue.clear();
  _frameEventHead = 0;

  // Movement events follow all of the update's frame events.
  while (_movementEventHead < _movementEventQueue.size()) {
    const MovementEventRecord record = std::move(_movementEventQueue[_movementEventHead++]);
    if (_movementEventListener) _movementEventListener(record.armature, record.type, record.movementID);
  }
  _movementEventQueue.clear();
  _movementEventHead = 0;
}

}  // namespace editor
