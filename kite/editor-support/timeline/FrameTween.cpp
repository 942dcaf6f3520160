// The key frames that interpolate towards the next key frame: rotation-skew,
// position, scale, colour and alpha.
#include <algorithm>
#include <new>

#include "base/Node.h"
#include "editor-support/timeline/Frame.h"

namespace editor {
namespace timeline {

namespace frame_tween_detail {

// A colour or alpha value truncated toward zero and kept to its low 8 bits.
// An eased percent can be anything a stored curve gives (an elastic curve of
// period 0 gives NaN): the value is first held inside the int range, at
// bounds whose low byte is 0, where NaN also lands. Branch-free: it runs
// for every node on every frame.
GLubyte lowByte(float value) {
  // Both bounds are exact floats inside the int range, so the int cast below stays defined.
  constexpr float kLow = -2147483392.0f;  // -2^31 + 256
  constexpr float kHigh = 2147483392.0f;  // 2^31 - 256
  // For NaN, std::max returns kLow, because kLow < NaN is false.
  const float held = std::min(kHigh, std::max(kLow, value));
  // Converting the int to a byte keeps its low 8 bits: 300.7 gives 300 and then 44, and -1.5 gives
  // -1 and then 255.
  return static_cast<GLubyte>(static_cast<int>(held));
}
}  // namespace frame_tween_detail

// ---------------------------------------------------------------------------
// RotationSkewFrame

RotationSkewFrame* RotationSkewFrame::create() {
  return autoreleased(new (std::nothrow) RotationSkewFrame());
}

void RotationSkewFrame::onEnter(Frame* nextFrame, int) {
  // The skews are set on enter whatever the tween flag says; the differences are only recomputed
  // when tweening.
  if (_node == nullptr) return;
  _node->setRotationSkewX(_skewX);
  _node->setRotationSkewY(_skewY);
  if (!_tween) return;
  // Any frame derived from SkewFrame is a valid target. Another kind of frame, or a null next
  // frame, leaves no difference, and onApply then does nothing.
  auto* next = dynamic_cast<SkewFrame*>(nextFrame);
  _betweenSkewX = next != nullptr ? next->getSkewX() - _skewX : 0.0f;
  _betweenSkewY = next != nullptr ? next->getSkewY() - _skewY : 0.0f;
}

void RotationSkewFrame::onApply(float percent) {
  if (_node == nullptr || (_betweenSkewX == 0.0f && _betweenSkewY == 0.0f)) return;
  // With skew 10 and a next skew of 40, the difference is 30, and a percent of 0.5 sets 25.
  _node->setRotationSkewX(_skewX + _betweenSkewX * percent);
  _node->setRotationSkewY(_skewY + _betweenSkewY * percent);
}

RotationSkewFrame* RotationSkewFrame::clone() {
  // The copy's differences stay 0 until it is entered.
  return cloneAs(this, [this](RotationSkewFrame* frame) {
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
  });
}

// ---------------------------------------------------------------------------
// PositionFrame

PositionFrame* PositionFrame::create() { return autoreleased(new (std::nothrow) PositionFrame()); }

void PositionFrame::onEnter(Frame* nextFrame, int) {
  if (_node == nullptr) return;
  _node->setPosition(_position);
  if (!_tween) return;
  auto* next = dynamic_cast<PositionFrame*>(nextFrame);
  // A next frame of another kind, or none, holds the node at its own position.
  _betweenX = next != nullptr ? next->_position.x - _position.x : 0.0f;
  _betweenY = next != nullptr ? next->_position.y - _position.y : 0.0f;
}

void PositionFrame::onApply(float percent) {
  // A zero difference skips the setter, so a resting node is not set again on each apply.
  if (_node == nullptr || (_betweenX == 0.0f && _betweenY == 0.0f)) return;
  _node->setPosition(kite::Vec2(_position.x + _betweenX * percent, _position.y + _betweenY * percent));
}

PositionFrame* PositionFrame::clone() {
  return cloneAs(this, [this](PositionFrame* frame) { frame->setPosition(_position); });
}

// ---------------------------------------------------------------------------
// ScaleFrame

ScaleFrame* ScaleFrame::create() { return autoreleased(new (std::nothrow) ScaleFrame()); }

void ScaleFrame::onEnter(Frame* nextFrame, int) {
  if (_node == nullptr) return;
  _node->setScaleX(_scaleX);
  _node->setScaleY(_scaleY);
  if (!_tween) return;
  auto* next = dynamic_cast<ScaleFrame*>(nextFrame);
  // With scale 1 and a next scale of 2, a percent of 0.25 sets 1.25.
  _betweenX = next != nullptr ? next->_scaleX - _scaleX : 0.0f;
  _betweenY = next != nullptr ? next->_scaleY - _scaleY : 0.0f;
}

void ScaleFrame::onApply(float percent) {
  if (_node == nullptr || (_betweenX == 0.0f && _betweenY == 0.0f)) return;
  _node->setScaleX(_scaleX + _betweenX * percent);
  _node->setScaleY(_scaleY + _betweenY * percent);
}

ScaleFrame* ScaleFrame::clone() {
  return cloneAs(this, [this](ScaleFrame* frame) {
    frame->setScaleX(_scaleX);
    frame->setScaleY(_scaleY);
  });
}

// ---------------------------------------------------------------------------
// ColorFrame

ColorFrame* ColorFrame::create() { return autoreleased(new (std::nothrow) ColorFrame()); }

void ColorFrame::onEnter(Frame* nextFrame, int) {
  if (_node == nullptr) return;
  _node->setColor(_color);
  if (!_tween) return;
  auto* next = dynamic_cast<ColorFrame*>(nextFrame);
  // Without a next colour frame the target is the frame's own colour, so every difference is 0 and
  // onApply does nothing.
  const kite::Color3B to = next != nullptr ? next->_color : _color;
  // Differences are signed ints: red 200 towards 50 gives -150, and a percent of 0.5 sets 125.
  _betweenRed = to.r - _color.r;
  _betweenGreen = to.g - _color.g;
  _betweenBlue = to.b - _color.b;
}

void ColorFrame::onApply(float percent) {
  if (_node == nullptr || (_betweenRed == 0 && _betweenGreen == 0 && _betweenBlue == 0)) return;
  using frame_tween_detail::lowByte;
  // Each channel passes through lowByte, so a NaN percent yields 0 rather than an undefined cast.
  _node->setColor(kite::Color3B(lowByte(_color.r + _betweenRed * percent), lowByte(_color.g + _betweenGreen * percent),
                                lowByte(_color.b + _betweenBlue * percent)));
}

ColorFrame* ColorFrame::clone() {
  return cloneAs(this, [this](ColorFrame* frame) { frame->setColor(_color); });
}

// ---------------------------------------------------------------------------
// AlphaFrame

AlphaFrame* AlphaFrame::create() { return autoreleased(new (std::nothrow) AlphaFrame()); }

void AlphaFrame::onEnter(Frame* nextFrame, int) {
  if (_node == nullptr) return;
  _node->setOpacity(_alpha);
  if (!_tween) return;
  auto* next = dynamic_cast<AlphaFrame*>(nextFrame);
  // Alpha 255 towards 0 gives a difference of -255, and a percent of 0.4 then sets 255 - 102 =
  // 153.
  _betweenAlpha = next != nullptr ? next->_alpha - _alpha : 0;
}

void AlphaFrame::onApply(float percent) {
  if (_node == nullptr) return;
  _node->setOpacity(frame_tween_detail::lowByte(_alpha + _betweenAlpha * percent));
}

AlphaFrame* AlphaFrame::clone() {
  return cloneAs(this, [this](AlphaFrame* frame) { frame->setAlpha(_alpha); });
}

}  // namespace timeline
}  // namespace editor
