#include "editor-support/timeline/ActionTimeline.h"

#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "base/Create.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "editor-support/ComExtensionData.h"
#include "editor-support/timeline/Timeline.h"

namespace editor {
namespace timeline {

namespace action_timeline_detail {

// The frame that `time` seconds reach, truncated toward zero; a time that
// no int frame holds (a huge or negative speed from a file) saturates.
int frameAtTime(double time, float frameInterval) {
  const double frame = time / static_cast<double>(frameInterval);
  if (!(frame > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  if (!(frame < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  return static_cast<int>(frame);
}

// Calls `listener`; a replacement set while it runs waits in `pending`
// until the outermost call returns, so the running one is not destroyed.
template <typename Listener, typename... Args>
void callListener(Listener& listener, bool& running, bool& hasPending, Listener& pending, Args... args) {
  if (!listener) return;
  const bool outer = running;
  running = true;
  listener(args...);
  running = outer;
  if (!outer && hasPending) {
    listener = std::move(pending);
    pending = nullptr;
    hasPending = false;
  }
}

template <typename Listener>
void setListener(Listener& listener, bool running, bool& hasPending, Listener& pending, Listener replacement) {
  if (running) {
    pending = std::move(replacement);
    hasPending = true;
  } else {
    listener = std::move(replacement);
  }
}

}  // namespace action_timeline_detail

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

ActionTimeline::~ActionTimeline() {
  // A timeline that someone else still holds does not point at a freed
  // action.
  for (Timeline* timeline : _timelineList) {
    if (timeline->getActionTimeline() == this) timeline->setActionTimeline(nullptr);
  }
}

ActionTimeline* ActionTimeline::clone() const {
  // Inside a load the named ranges copied count with the frames, their
  // names as bytes: a file can name many ranges, sharing one long name.
  if (kite::LoadAllowance::active()) {
    uint64_t nameBytes = 0;
    for (const auto& info : _animationInfos) nameBytes += info.first.size();
    if (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, _animationInfos.size()) ||
        !kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BYTES, nameBytes)) {
      return nullptr;
    }
  }
  ActionTimeline* copy = ActionTimeline::create();
  if (copy == nullptr) return nullptr;
  copy->setDuration(_duration);
  copy->setTimeSpeed(_timeSpeed);
  for (const auto& group : _timelineMap) {
    for (Timeline* timeline : group.second) {
      Timeline* timelineCopy = timeline->clone();
      // A load that cannot hold the copy gets none of it.
      if (timelineCopy == nullptr && kite::LoadAllowance::refused()) return nullptr;
      if (timelineCopy != nullptr) copy->addTimeline(timelineCopy);
    }
  }
  for (const auto& info : _animationInfos) copy->addAnimationInfo(info.second);
  return copy;
}

void ActionTimeline::startWithTarget(kite::Node* target) {
  Action::startWithTarget(target);
  setTag(target->getTag());
  // The last node of a tag in the walk is the one its timelines end with,
  // so each timeline is handed its node once, after the walk: handing it
  // every node of the tag would cost nodes times frames.
  std::map<int, kite::Node*> lastNodeOfTag;
  foreachNodeDescendant(target, [this, &lastNodeOfTag](kite::Node* node) {
    auto* extension = dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::kComponentName));
    if (extension == nullptr) return;
    const int tag = extension->getActionTag();
    if (_timelineMap.find(tag) != _timelineMap.end()) lastNodeOfTag[tag] = node;
  });
  for (const auto& bound : lastNodeOfTag) {
    const auto group = _timelineMap.find(bound.first);
    if (group == _timelineMap.end()) continue;
    // Over a copy: a key frame given its node may change the group.
    const kite::Vector<Timeline*> timelines = group->second;
    for (Timeline* timeline : timelines) timeline->setNode(bound.second);
  }
}

void ActionTimeline::step(float delta) {
  if (!_playing || _timelineMap.empty() || _duration == 0) return;

  // Mixed precision on purpose: the frame reached at a given delta is part
  // of how files play.
  _time += static_cast<double>(_timeSpeed * delta);
  const float endTime = static_cast<float>(_endFrame) * _frameInterval;
  const float gap = static_cast<float>(_time - static_cast<double>(endTime));

  if (gap < _frameInterval) {
    _currentFrame = action_timeline_detail::frameAtTime(_time, _frameInterval);
    stepToFrame(_currentFrame);
    if (gap >= 0.0f) emitLastFrame();
    return;
  }

  _playing = _loop;
  if (_loop) {
    // Restarts exactly at the start frame; the overshoot is dropped.
    gotoFrameAndPlay(_startFrame, _endFrame, true);
    return;
  }
  _time = static_cast<double>(endTime);
  if (_currentFrame == _endFrame) return;
  _currentFrame = _endFrame;
  stepToFrame(_endFrame);
  emitLastFrame();
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
  if (!isAnimationInfoExists(animationName)) return;
  const AnimationInfo info = getAnimationInfo(animationName);
  gotoFrameAndPlay(info.startIndex, info.endIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, getDuration(), loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
  gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
  _startFrame = startIndex;
  _endFrame = endIndex;
  _currentFrame = currentFrameIndex;
  _loop = loop;
  _time = static_cast<double>(static_cast<float>(_currentFrame) * _frameInterval);
  resume();
  gotoFrame(_currentFrame);
}

void ActionTimeline::gotoFrameAndPause(int startIndex) {
  _startFrame = _currentFrame = startIndex;
  _time = static_cast<double>(static_cast<float>(_currentFrame) * _frameInterval);
  pause();
  gotoFrame(_currentFrame);
}

void ActionTimeline::setCurrentFrame(int frameIndex) {
  if (frameIndex < _startFrame || frameIndex > _endFrame) return;
  _currentFrame = frameIndex;
  _time = static_cast<double>(static_cast<float>(_currentFrame) * _frameInterval);
}

void ActionTimeline::addTimeline(Timeline* timeline) {
  if (timeline == nullptr) return;
  kite::Vector<Timeline*>& group = _timelineMap[timeline->getActionTag()];
  if (group.contains(timeline)) return;
  _timelineList.pushBack(timeline);
  group.pushBack(timeline);
  timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
  if (timeline == nullptr) return;
  const auto group = _timelineMap.find(timeline->getActionTag());
  if (group == _timelineMap.end() || !group->second.contains(timeline)) return;
  // Held until its owner link is cleared.
  timeline->retain();
  group->second.eraseObject(timeline);
  _timelineList.eraseObject(timeline);
  timeline->setActionTimeline(nullptr);
  timeline->release();
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) { _animationInfos.emplace(info.name, info); }

void ActionTimeline::removeAnimationInfo(const std::string& name) { _animationInfos.erase(name); }

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const {
  return _animationInfos.find(name) != _animationInfos.end();
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
  auto found = _animationInfos.find(name);
  return found == _animationInfos.end() ? AnimationInfo() : found->second;
}

void ActionTimeline::gotoFrame(int frameIndex) {
  if (_target == nullptr) return;
  // By position: a listener called from a key frame may change the list.
  for (ssize_t i = 0; i < _timelineList.size(); ++i) _timelineList.at(i)->gotoFrame(frameIndex);
}

void ActionTimeline::stepToFrame(int frameIndex) {
  for (ssize_t i = 0; i < _timelineList.size(); ++i) _timelineList.at(i)->stepToFrame(frameIndex);
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
  action_timeline_detail::callListener(_frameEventListener, _inFrameEventListener, _frameEventListenerPending,
                                       _pendingFrameEventListener, frame);
}

void ActionTimeline::emitLastFrame() {
  action_timeline_detail::callListener(_lastFrameListener, _inLastFrameListener, _lastFrameListenerPending,
                                       _pendingLastFrameListener);
}

void ActionTimeline::setFrameEventCallFunc(std::function<void(Frame*)> listener) {
  action_timeline_detail::setListener(_frameEventListener, _inFrameEventListener, _frameEventListenerPending,
                                      _pendingFrameEventListener, std::move(listener));
}

void ActionTimeline::setLastFrameCallFunc(std::function<void()> listener) {
  action_timeline_detail::setListener(_lastFrameListener, _inLastFrameListener, _lastFrameListenerPending,
                                      _pendingLastFrameListener, std::move(listener));
}

void ActionTimeline::foreachNodeDescendant(kite::Node* parent, std::function<void(kite::Node*)> callback) {
  // An explicit stack: a loaded tree may be as deep as its file says. Each
  // entry is a node whose children are being visited and the next of them.
  callback(parent);
  std::vector<std::pair<kite::Node*, ssize_t>> open{{parent, 0}};
  while (!open.empty()) {
    kite::Node* node = open.back().first;
    const ssize_t next = open.back().second++;
    const auto& children = node->getChildren();
    if (next >= children.size()) {
      open.pop_back();
      continue;
    }
    kite::Node* child = children.at(next);
    callback(child);
    open.emplace_back(child, 0);
  }
}

}  // namespace timeline
}  // namespace editor
