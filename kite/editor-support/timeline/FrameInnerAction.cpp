// The key frame that drives a nested node's own timeline animation.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "base/Node.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"

namespace editor {
namespace timeline {

const std::string InnerActionFrame::AllAnimationsName = "-- ALL --";

InnerActionFrame* InnerActionFrame::create() { return autoreleased(new (std::nothrow) InnerActionFrame()); }

void InnerActionFrame::onEnter(Frame*, int) {
  if (_node == nullptr) return;
  // The node's tag can match an action that is no animation (the default
  // tag matches every untagged action): only an animation is driven.
  auto* inner = dynamic_cast<ActionTimeline*>(_node->getActionByTag(_node->getTag()));
  if (inner == nullptr) return;

  if (_innerActionType == InnerActionType::SingleFrame) {
    inner->gotoFrameAndPause(_singleFrameIndex);
    return;
  }

  int start = _startFrameIndex;
  int end = _endFrameIndex;
  if (_enterWithName) {
    if (_animationName == AllAnimationsName) {
      start = 0;
      end = inner->getDuration();
    } else if (inner->isAnimationInfoExists(_animationName)) {
      const AnimationInfo info = inner->getAnimationInfo(_animationName);
      start = info.startIndex;
      end = info.endIndex;
    }
  }

  // The inner play never outlasts the outer animation. Frame numbers come
  // from files, so the sum is taken wide.
  ActionTimeline* outer = _timeline != nullptr ? _timeline->getActionTimeline() : nullptr;
  if (outer != nullptr) {
    const int64_t odd = int64_t{outer->getDuration()} - _frameIndex - end + start;
    if (odd < 0) end = static_cast<int>(std::max<int64_t>(end + odd, std::numeric_limits<int>::min()));
  }

  if (_innerActionType == InnerActionType::LoopAction) {
    inner->gotoFrameAndPlay(start, end, true);
  } else if (_innerActionType == InnerActionType::NoLoopAction) {
    inner->gotoFrameAndPlay(start, end, false);
  }
}

InnerActionFrame* InnerActionFrame::clone() {
  return cloneAs(this, [this](InnerActionFrame* frame) {
    frame->setInnerActionType(_innerActionType);
    frame->setSingleFrameIndex(_singleFrameIndex);
    if (_enterWithName) {
      frame->setEnterWithName(true);
      frame->setAnimationName(_animationName);
    } else {
      frame->setStartFrameIndex(_startFrameIndex);
      frame->setEndFrameIndex(_endFrameIndex);
    }
  });
}

}  // namespace timeline
}  // namespace editor
