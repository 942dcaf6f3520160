#include "editor-support/timeline/Timeline.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "base/LoadAllowance.h"
#include "base/Node.h"

namespace editor {
namespace timeline {

namespace timeline_detail {

// Frame numbers come from files: differences are taken wide and kept in
// the int range.
int spanLength(int from, int to) {
  const int64_t length = int64_t{to} - from;
  return static_cast<int>(
      std::clamp<int64_t>(length, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Span searches compare frame numbers as unsigned values.
bool atOrAfter(unsigned int frameIndex, int keyFrameIndex) {
  return frameIndex >= static_cast<unsigned int>(keyFrameIndex);
}

// The bytes a copy of the frames copies besides the frames: easing points
// and the texts of the kinds that hold one.
uint64_t copiedBytes(const kite::Vector<Frame*>& frames) {
  uint64_t bytes = 0;
  for (Frame* frame : frames) {
    bytes += frame->getEasingParams().size() * sizeof(float);
    if (auto* event = dynamic_cast<EventFrame*>(frame)) {
      bytes += event->getEvent().size();
    } else if (auto* texture = dynamic_cast<TextureFrame*>(frame)) {
      bytes += texture->getTextureName().size();
    } else if (auto* inner = dynamic_cast<InnerActionFrame*>(frame)) {
      bytes += inner->getAnimationName().size();
    }
  }
  return bytes;
}

}  // namespace timeline_detail

Timeline* Timeline::create() {
  auto* timeline = new (std::nothrow) Timeline();
  if (timeline != nullptr) timeline->autorelease();
  return timeline;
}

void Timeline::gotoFrame(int frameIndex) {
  if (_frames.empty()) return;
  binarySearchKeyFrame(static_cast<unsigned int>(frameIndex));
  apply(static_cast<unsigned int>(frameIndex));
}

void Timeline::stepToFrame(int frameIndex) {
  if (_frames.empty()) return;
  updateCurrentKeyFrame(static_cast<unsigned int>(frameIndex));
  apply(static_cast<unsigned int>(frameIndex));
}

void Timeline::addFrame(Frame* frame) {
  _frames.pushBack(frame);
  frame->setTimeline(this);
}

void Timeline::insertFrame(Frame* frame, int index) {
  _frames.insert(index, frame);
  frame->setTimeline(this);
}

void Timeline::removeFrame(Frame* frame) {
  frame->setTimeline(nullptr);
  if (!_frames.contains(frame)) return;
  // The position must not keep a frame that may be gone.
  if (_currentKeyFrame == frame) {
    _currentKeyFrame = nullptr;
    _currentKeyFrameIndex = _fromIndex = _toIndex = _betweenDuration = 0;
  }
  _frames.eraseObject(frame);
}

void Timeline::setNode(kite::Node* node) {
  _node = node;
  for (Frame* frame : _frames) frame->setNode(node);
}

Timeline* Timeline::clone() {
  // Inside a load every copy of a file's timeline is frames that load
  // builds: a nested file cloned once per reference counts each time, with
  // the texts and easing points its frames copy.
  if (kite::LoadAllowance::active() &&
      (!kite::LoadAllowance::draw(kite::LoadAllowance::Kind::FRAMES, static_cast<uint64_t>(_frames.size())) ||
       !kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BYTES, timeline_detail::copiedBytes(_frames)))) {
    return nullptr;
  }
  Timeline* timeline = Timeline::create();
  if (timeline == nullptr) return nullptr;
  timeline->setActionTag(_actionTag);
  for (Frame* frame : _frames) {
    if (Frame* copy = frame->clone()) timeline->addFrame(copy);
    // A texture frame's picture can refuse the load.
    if (kite::LoadAllowance::refused()) return nullptr;
  }
  return timeline;
}

void Timeline::apply(unsigned int frameIndex) {
  if (_currentKeyFrame == nullptr) return;
  float percent = 0.0f;
  if (_betweenDuration != 0) {
    const int64_t reached = int64_t{static_cast<int>(frameIndex)} - _currentKeyFrameIndex;
    percent = static_cast<float>(reached) / static_cast<float>(_betweenDuration);
  }
  _currentKeyFrame->apply(percent);
}

void Timeline::enterKeyFrame(Frame* from, Frame* to, unsigned int frameIndex) {
  _currentKeyFrame = from;
  from->onEnter(to, static_cast<int>(frameIndex));
}

void Timeline::binarySearchKeyFrame(unsigned int frameIndex) {
  using timeline_detail::atOrAfter;
  const int count = static_cast<int>(_frames.size());
  if (count == 0) return;
  const int first = frameIndexAt(0);
  const int last = frameIndexAt(count - 1);
  bool forceEnter = false;
  Frame* from = nullptr;
  Frame* to = nullptr;

  if (!atOrAfter(frameIndex, first)) {
    // Before the first key frame: it stands from frame 0.
    forceEnter = _currentKeyFrameIndex >= first;
    _fromIndex = _toIndex = 0;
    from = to = _frames.at(0);
    _currentKeyFrameIndex = 0;
    _betweenDuration = first;
  } else if (atOrAfter(frameIndex, last)) {
    _fromIndex = count - 1;
    _toIndex = 0;
    from = to = _frames.at(count - 1);
    _currentKeyFrameIndex = last;
    _betweenDuration = 0;
  } else {
    // Settles on the last of equal frame numbers.
    int target = -1;
    int low = 0;
    int high = count - 1;
    while (low <= high) {
      const int mid = (low + high) / 2;
      if (atOrAfter(frameIndex, frameIndexAt(mid)) && !atOrAfter(frameIndex, frameIndexAt(mid + 1))) {
        target = mid;
        break;
      }
      if (!atOrAfter(frameIndex, frameIndexAt(mid))) {
        high = mid - 1;
      } else {
        low = mid + 1;
      }
    }
    if (target < 0) return;  // out of order: no span holds the frame
    _fromIndex = target;
    _toIndex = count > 1 ? target + 1 : target;
    from = _frames.at(_fromIndex);
    to = _frames.at(_toIndex);
    forceEnter = target == 0 && _currentKeyFrameIndex < first;
    _currentKeyFrameIndex = from->getFrameIndex();
    _betweenDuration = timeline_detail::spanLength(from->getFrameIndex(), to->getFrameIndex());
  }

  if (forceEnter || _currentKeyFrame != from) enterKeyFrame(from, to, frameIndex);
}

void Timeline::updateCurrentKeyFrame(unsigned int frameIndex) {
  using timeline_detail::atOrAfter;
  const int count = static_cast<int>(_frames.size());
  if (count == 0) return;

  // Inside the current span nothing changes.
  const int64_t frame = static_cast<int>(frameIndex);
  if (_currentKeyFrameIndex <= frame && frame < int64_t{_currentKeyFrameIndex} + _betweenDuration) return;

  const int first = frameIndexAt(0);
  if (!atOrAfter(frameIndex, first)) {
    _currentKeyFrameIndex = 0;
    _betweenDuration = first;
    enterKeyFrame(_frames.at(0), _frames.at(0), frameIndex);
    return;
  }

  const int last = frameIndexAt(count - 1);
  if (atOrAfter(frameIndex, last)) {
    frameIndex = static_cast<unsigned int>(last);
    if (_currentKeyFrameIndex >= last) return;
  }

  // Walk forward from the key frame after the current one, wrapping after
  // the last; one pass at most. The span is found first, so that a frame no
  // span holds enters nothing and moves nothing.
  const int start = _toIndex < count ? _toIndex : 0;
  const auto spanHolds = [this, count, frameIndex](int position) {
    const int fromFrame = frameIndexAt(position);
    const int toFrame = frameIndexAt(position + 1 < count ? position + 1 : 0);
    return frameIndex == static_cast<unsigned int>(fromFrame) ||
           (atOrAfter(frameIndex, fromFrame) && !atOrAfter(frameIndex, toFrame));
  };
  int steps = 0;
  while (steps < count && !spanHolds((start + steps) % count)) ++steps;
  if (steps == count) return;

  int fromIndex = start;
  for (int passed = 0; passed < steps; ++passed) {
    Frame* over = _frames.at(fromIndex);
    fromIndex = fromIndex + 1 < count ? fromIndex + 1 : 0;
    if (over->isEnterWhenPassed()) over->onEnter(_frames.at(fromIndex), over->getFrameIndex());
  }

  _fromIndex = fromIndex;
  _toIndex = fromIndex + 1 < count ? fromIndex + 1 : 0;
  Frame* from = _frames.at(_fromIndex);
  Frame* to = _fromIndex == count - 1 ? from : _frames.at(_toIndex);
  _currentKeyFrameIndex = from->getFrameIndex();
  _betweenDuration = timeline_detail::spanLength(from->getFrameIndex(), to->getFrameIndex());
  enterKeyFrame(from, to, frameIndex);
}

}  // namespace timeline
}  // namespace editor
