#include "editor-support/timeline/ActionTimeline.h"

#include <new>

#include "base/Create.h"

namespace editor {
namespace timeline {

ActionTimelineData* ActionTimelineData::create(int actionTag) {
  auto* data = new (std::nothrow) ActionTimelineData();
  if (data != nullptr && data->init(actionTag)) {
    data->autorelease();
    return data;
  }
  delete data;
  return nullptr;
}

bool ActionTimelineData::init(int actionTag) {
  _actionTag = actionTag;
  return true;
}

ActionTimeline* ActionTimeline::create() {
  return kite::finishCreate(new (std::nothrow) ActionTimeline(), [](ActionTimeline* action) { return action->init(); });
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
  _startFrame = startIndex;
  _endFrame = endIndex;
  _currentFrame = startIndex;
  _loop = loop;
  _time = static_cast<double>(static_cast<float>(_currentFrame) * _frameInterval);
  resume();
}

void ActionTimeline::gotoFrameAndPause(int startIndex) {
  _startFrame = _currentFrame = startIndex;
  _time = static_cast<double>(static_cast<float>(_currentFrame) * _frameInterval);
  pause();
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) { _animationInfos.emplace(info.name, info); }

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
  return _animationInfos.find(name) != _animationInfos.end();
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
  auto found = _animationInfos.find(name);
  return found == _animationInfos.end() ? AnimationInfo() : found->second;
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
  if (_frameEventListener) _frameEventListener(frame);
}

}  // namespace timeline
}  // namespace editor
