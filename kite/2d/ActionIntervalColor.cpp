// Interval actions on a node's looks: blink, fade and tint.
#include <cmath>
#include <new>

#include "2d/ActionInterval.h"
#include "base/Node.h"

namespace kite {

namespace action_interval_color_detail {
// from + (to - from) * t, truncated toward zero; only the low 8 bits are
// kept, so eased progress beyond 0..1 wraps around.
GLubyte interpolateChannel(GLubyte from, GLubyte to, float t) {
  // For example from 200 to 100 at t 0.5 gives 200 + (-100) * 0.5 = 150; from 0 to 255 at t 1.2
  // gives 306, kept as 306 & 0xff = 50; at t -0.1 it gives -25.5, which truncates to -25 and is
  // kept as 231.
  const float value = static_cast<float>(from) + static_cast<float>(int(to) - int(from)) * t;
  return static_cast<GLubyte>(static_cast<int>(value) & 0xff);
}
}  // namespace action_interval_color_detail

// ---------------------------------------------------------------------------
// Blink

Blink* Blink::create(float duration, int blinks) {
  // A failed allocation leaves blink null and skips the init, so autoreleasedOrNull answers null;
  // an action whose init fails is deleted there.
  auto* blink = new (std::nothrow) Blink();
  return action_detail::autoreleasedOrNull(
      blink, blink != nullptr && blink->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  // _times keeps its default 0 for a negative count, so clone and reverse pass 0 on.
  if (blinks >= 0) _times = blinks;
  return true;
}

Blink* Blink::clone() const { return create(_duration, _times); }

// Blinking reads the same backwards, so the reverse is a plain copy.
Blink* Blink::reverse() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Saved so stop can put it back when the action finishes or is stopped.
  _savedVisibility = target->isVisible();
}

void Blink::stop() {
  if (_target != nullptr) _target->setVisible(_savedVisibility);
  ActionInterval::stop();
}

void Blink::update(float t) {
  // The last step of a finished blink leaves the visibility to stop.
  if (_target == nullptr || isDone()) return;
  // No blinks: an endless slice, hidden all the way.
  const float slice = _times != 0 ? 1.0f / static_cast<float>(_times) : INFINITY;
  // Each slice of progress is hidden in its first half and visible in its second. With 4 blinks
  // the slice is 0.25: t 0.1 leaves m 0.1, not above 0.125, so the node is hidden, and t 0.2 shows
  // it. With no blinks fmodf(t, INFINITY) is t, which is never above INFINITY.
  const float m = fmodf(t, slice);
  _target->setVisible(m > slice / 2.0f);
}

// ---------------------------------------------------------------------------
// FadeTo

FadeTo* FadeTo::create(float duration, GLubyte opacity) {
  auto* fade = new (std::nothrow) FadeTo();
  return action_detail::autoreleasedOrNull(
      fade, fade != nullptr && fade->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, GLubyte opacity) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  _toOpacity = opacity;
  return true;
}

// Only the target opacity is copied; the start opacity is read again when the copy starts.
FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }

FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Taken at start, so a fade run twice begins from whatever opacity the node has then.
  if (target != nullptr) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
  if (_target == nullptr) return;
  // From 0 to 255 at t 0.5 this sets 127, since 127.5 truncates.
  _target->setOpacity(action_interval_color_detail::interpolateChannel(_fromOpacity, _toOpacity, t));
}

// ---------------------------------------------------------------------------
// FadeIn

FadeIn* FadeIn::create(float duration) {
  auto* fade = new (std::nothrow) FadeIn();
  // 255 is only the default target; startWithTarget replaces it when a reverse partner is set.
  return action_detail::autoreleasedOrNull(fade,
                                           fade != nullptr && fade->initWithDuration(duration, 255));
}

FadeIn::~FadeIn() { KT_SAFE_RELEASE(_reverseAction); }

void FadeIn::setReverseAction(FadeTo* action) {
  KT_SAFE_RETAIN(action);
  // Retaining before releasing keeps the action alive when the same one is set again.
  KT_SAFE_RELEASE(_reverseAction);
  _reverseAction = action;
}

// The copy has no partner, so it fades to 255 rather than to a partner's start opacity.
FadeIn* FadeIn::clone() const { return create(_duration); }

FadeTo* FadeIn::reverse() const {
  FadeOut* fade = FadeOut::create(_duration);
  // Only the reversed fade holds a reference: the pair never keeps itself alive.
  if (fade != nullptr) fade->setReverseAction(const_cast<FadeIn*>(this));
  return fade;
}

void FadeIn::startWithTarget(Node* target) {
  // Set before FadeTo::startWithTarget and read from the partner at this moment. A FadeOut that
  // started at 180 makes its reverse fade back to 180, while a partner that never started still
  // holds its default 0.
  _toOpacity = _reverseAction != nullptr ? _reverseAction->getFromOpacity() : 255;
  FadeTo::startWithTarget(target);
}

// ---------------------------------------------------------------------------
// FadeOut

FadeOut* FadeOut::create(float duration) {
  auto* fade = new (std::nothrow) FadeOut();
  return action_detail::autoreleasedOrNull(fade,
                                           fade != nullptr && fade->initWithDuration(duration, 0));
}

FadeOut::~FadeOut() { KT_SAFE_RELEASE(_reverseAction); }

void FadeOut::setReverseAction(FadeTo* action) {
  KT_SAFE_RETAIN(action);
  KT_SAFE_RELEASE(_reverseAction);
  _reverseAction = action;
}

FadeOut* FadeOut::clone() const { return create(_duration); }

FadeTo* FadeOut::reverse() const {
  FadeIn* fade = FadeIn::create(_duration);
  // Only the reversed fade holds a reference: the pair never keeps itself alive.
  if (fade != nullptr) fade->setReverseAction(const_cast<FadeOut*>(this));
  return fade;
}

void FadeOut::startWithTarget(Node* target) {
  // Mirrors FadeIn: the reverse of a FadeIn that started at 40 fades out to 40 instead of 0.
  _toOpacity = _reverseAction != nullptr ? _reverseAction->getFromOpacity() : 0;
  FadeTo::startWithTarget(target);
}

// ---------------------------------------------------------------------------
// TintTo

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue) {
  auto* tint = new (std::nothrow) TintTo();
  return action_detail::autoreleasedOrNull(
      tint, tint != nullptr && tint->initWithDuration(duration, Color3B(red, green, blue)));
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
  if (!ActionInterval::initWithDuration(duration)) return false;
  _to = color;
  return true;
}

TintTo* TintTo::clone() const { return create(_duration, _to.r, _to.g, _to.b); }

TintTo* TintTo::reverse() const { return nullptr; }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Channels are read at start; clone keeps only _to.
  if (target != nullptr) _from = target->getColor();
}

void TintTo::update(float t) {
  if (_target == nullptr) return;
  using action_interval_color_detail::interpolateChannel;
  // Channels are interpolated apart: from (255, 0, 0) to (0, 0, 255) at t 0.5 gives (127, 0, 127),
  // each 127.5 truncated.
  _target->setColor(Color3B(interpolateChannel(_from.r, _to.r, t),
                            interpolateChannel(_from.g, _to.g, t),
                            interpolateChannel(_from.b, _to.b, t)));
}

}  // namespace kite
