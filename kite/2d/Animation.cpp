/*
 * Builds frame animations: each AnimationFrame holds one retained sprite frame and its delay in
 * units, and an Animation gathers such frames with the time one unit lasts.
 */
#include "2d/Animation.h"

#include <new>

namespace kite {

// A null sprite frame is refused before any allocation, so a frame made here never holds null.
AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
  if (spriteFrame == nullptr) return nullptr;
  auto* frame = new (std::nothrow) AnimationFrame();
  if (frame == nullptr) return nullptr;
  spriteFrame->retain();
  frame->_spriteFrame = spriteFrame;
  frame->_delayUnits = delayUnits;
  frame->autorelease();
  return frame;
}

AnimationFrame::~AnimationFrame() {
  if (_spriteFrame != nullptr) _spriteFrame->release();
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit) {
  auto* animation = new (std::nothrow) Animation();
  if (animation == nullptr) return nullptr;
  animation->_delayPerUnit = delayPerUnit;
  for (SpriteFrame* spriteFrame : frames) {
    // A null entry yields no frame and is skipped, so the animation can have fewer frames than the
    // vector.
    if (AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f)) animation->_frames.pushBack(frame);
  }
  animation->autorelease();
  return animation;
}

}  // namespace kite
