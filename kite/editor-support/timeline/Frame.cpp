// The key frame base and the kinds that only set a value on enter.
#include "editor-support/timeline/Frame.h"

#include <new>

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Timeline.h"
#include "renderer/TextureCache.h"

namespace editor {
namespace timeline {

// ---------------------------------------------------------------------------
// Frame

void Frame::apply(float percent) {
  if (!_tween) return;
  float p = percent;
  if (_tweenType != kite::TweenType::Linear && _tweenType != kTweenEasingMax) p = tweenPercent(percent);
  onApply(p);
}

float Frame::tweenPercent(float percent) {
  float* params = _easingParams.empty() ? nullptr : _easingParams.data();
  // The custom curve reads the y of four control points (floats 1, 3, 5 and
  // 7); with fewer it runs linear rather than read past them.
  if (_tweenType == kite::TweenType::Custom && _easingParams.size() < 8) params = nullptr;
  return kite::tweenTo(percent, _tweenType, params);
}

void Frame::emitEvent() {
  if (_timeline == nullptr) return;
  if (ActionTimeline* action = _timeline->getActionTimeline()) action->emitFrameEvent(this);
}

void Frame::cloneProperty(Frame* frame) {
  _frameIndex = frame->getFrameIndex();
  _tween = frame->isTween();
  _tweenType = frame->getTweenType();
  _easingParams = frame->getEasingParams();
}

// ---------------------------------------------------------------------------
// VisibleFrame

VisibleFrame* VisibleFrame::create() { return autoreleased(new (std::nothrow) VisibleFrame()); }

void VisibleFrame::onEnter(Frame*, int) {
  if (_node != nullptr) _node->setVisible(_visible);
}

VisibleFrame* VisibleFrame::clone() {
  return cloneAs(this, [this](VisibleFrame* frame) { frame->setVisible(_visible); });
}

// ---------------------------------------------------------------------------
// TextureFrame

TextureFrame* TextureFrame::create() { return autoreleased(new (std::nothrow) TextureFrame()); }

void TextureFrame::setNode(kite::Node* node) {
  Frame::setNode(node);
  _sprite = dynamic_cast<kite::Sprite*>(node);
}

void TextureFrame::onEnter(Frame*, int) {
  if (_sprite == nullptr) return;
  // Changing the texture picks a blend function for it; the one the
  // sprite was given stays.
  const kite::BlendFunc blend = _sprite->getBlendFunc();
  kite::SpriteFrame* spriteFrame = kite::SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName);
  if (spriteFrame != nullptr) {
    _sprite->setSpriteFrame(spriteFrame);
  } else {
    _sprite->setTexture(_textureName);
  }
  if (_sprite->getBlendFunc() != blend) _sprite->setBlendFunc(blend);
}

TextureFrame* TextureFrame::clone() {
  if (!drawPicture()) return nullptr;
  return cloneAs(this, [this](TextureFrame* frame) { frame->setTextureName(_textureName); });
}

bool TextureFrame::drawPicture() const {
  if (!kite::LoadAllowance::active() || _textureName.empty()) return !kite::LoadAllowance::refused();
  // A sprite frame's name resolves to no file, or to the picture it would
  // load without its sheet: drawing it errs on the safe side.
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  return cache == nullptr ? !kite::LoadAllowance::refused() : cache->drawPicture(_textureName);
}

// ---------------------------------------------------------------------------
// AnchorPointFrame

AnchorPointFrame* AnchorPointFrame::create() {
  return autoreleased(new (std::nothrow) AnchorPointFrame());
}

void AnchorPointFrame::onEnter(Frame*, int) {
  if (_node != nullptr) _node->setAnchorPoint(_anchorPoint);
}

AnchorPointFrame* AnchorPointFrame::clone() {
  return cloneAs(this, [this](AnchorPointFrame* frame) { frame->setAnchorPoint(_anchorPoint); });
}

// ---------------------------------------------------------------------------
// EventFrame

EventFrame* EventFrame::create() { return autoreleased(new (std::nothrow) EventFrame()); }

void EventFrame::setNode(kite::Node* node) {
  Frame::setNode(node);
  _action = _timeline != nullptr ? _timeline->getActionTimeline() : nullptr;
}

void EventFrame::onEnter(Frame*, int currentFrameIndex) {
  // Only inside the range being played, and not on a jump back to before
  // the frame.
  if (_action == nullptr) return;
  if (_frameIndex < _action->getStartFrame() || _frameIndex > _action->getEndFrame()) return;
  if (_frameIndex > currentFrameIndex) return;
  emitEvent();
}

EventFrame* EventFrame::clone() {
  return cloneAs(this, [this](EventFrame* frame) { frame->setEvent(_event); });
}

// ---------------------------------------------------------------------------
// ZOrderFrame

ZOrderFrame* ZOrderFrame::create() { return autoreleased(new (std::nothrow) ZOrderFrame()); }

void ZOrderFrame::onEnter(Frame*, int) {
  if (_node != nullptr) _node->setLocalZOrder(_zorder);
}

ZOrderFrame* ZOrderFrame::clone() {
  return cloneAs(this, [this](ZOrderFrame* frame) { frame->setZOrder(_zorder); });
}

}  // namespace timeline
}  // namespace editor
