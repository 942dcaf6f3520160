// The ease base and the eases that come in mirrored pairs (rate,
// exponential, sine, elastic, bounce, back) plus the Bezier ease.
#include "2d/ActionEase.h"

#include "2d/TweenFunction.h"
#include "base/Macros.h"

namespace kite {

namespace actionease_detail {
// The period the elastic eases use when created with only an action.
constexpr float kDefaultElasticPeriod = 0.3f;
}  // namespace actionease_detail

// ---------------------------------------------------------------------------
// ActionEase

ActionEase::~ActionEase() { KT_SAFE_RELEASE(_inner); }

// The ease takes the inner action's duration as its own, so both run for the same time. It retains
// the inner action, which the destructor releases.
bool ActionEase::initWithAction(ActionInterval* action) {
  // Null when an inner clone or reverse could not be made.
  if (action == nullptr || !ActionInterval::initWithDuration(action->getDuration())) return false;
  action->retain();
  // The inner action stays here until the destructor, so clone and reverse can copy or reverse it
  // at any time.
  _inner = action;
  return true;
}

ActionInterval* ActionEase::getInnerAction() { return _inner; }

// The ease's own timing state and the inner action both start on the same node, so the inner
// action's updates act on that node.
void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

// Stops the inner action first, then the ease itself.
void ActionEase::stop() {
  _inner->stop();
  ActionInterval::stop();
}

// The base ease passes t through unchanged. Each subclass below maps t through its tween curve
// first and hands the result to the inner action.
void ActionEase::update(float t) { _inner->update(t); }

// ---------------------------------------------------------------------------
// Rate eases

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
  // The rate is set only after the base init succeeds; on failure the caller gets false.
  if (!ActionEase::initWithAction(action)) return false;
  _rate = rate;
  return true;
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return action_detail::createEase<EaseIn>(action, rate); }
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }
// The reverse stays an EaseIn around the inner action's own reverse but takes the reciprocal rate,
// so rate 2 becomes 0.5.
EaseIn* EaseIn::reverse() const { return create(_inner->reverse(), 1 / _rate); }
// t goes through tweenPowerIn with the rate before it reaches the inner action.
void EaseIn::update(float t) { _inner->update(tweenPowerIn(t, _rate)); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  return action_detail::createEase<EaseOut>(action, rate);
}
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }
// The same reciprocal-rate rule as EaseIn: rate 4 reverses to 0.25.
EaseOut* EaseOut::reverse() const { return create(_inner->reverse(), 1 / _rate); }
void EaseOut::update(float t) { _inner->update(tweenPowerOut(t, _rate)); }

// ---------------------------------------------------------------------------
// Exponential

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
  return action_detail::createEase<EaseExponentialIn>(action);
}
EaseExponentialIn* EaseExponentialIn::clone() const { return create(_inner->clone()); }
// Reversing swaps In for Out around the reversed inner action, which is why the return type is
// ActionEase rather than EaseExponentialIn.
ActionEase* EaseExponentialIn::reverse() const { return EaseExponentialOut::create(_inner->reverse()); }
void EaseExponentialIn::update(float t) { _inner->update(tweenExpoIn(t)); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseExponentialOut>(action);
}
EaseExponentialOut* EaseExponentialOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseExponentialOut::reverse() const { return EaseExponentialIn::create(_inner->reverse()); }
void EaseExponentialOut::update(float t) { _inner->update(tweenExpoOut(t)); }

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseExponentialInOut>(action);
}
EaseExponentialInOut* EaseExponentialInOut::clone() const { return create(_inner->clone()); }
// The in-out ease keeps its own class when reversed; only the inner action is reversed.
EaseExponentialInOut* EaseExponentialInOut::reverse() const { return create(_inner->reverse()); }
void EaseExponentialInOut::update(float t) { _inner->update(tweenExpoInOut(t)); }

// ---------------------------------------------------------------------------
// Sine

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return action_detail::createEase<EaseSineIn>(action); }
EaseSineIn* EaseSineIn::clone() const { return create(_inner->clone()); }
// As with the exponential pair, the sine in and out eases reverse into each other.
ActionEase* EaseSineIn::reverse() const { return EaseSineOut::create(_inner->reverse()); }
void EaseSineIn::update(float t) { _inner->update(tweenSineIn(t)); }

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return action_detail::createEase<EaseSineOut>(action); }
EaseSineOut* EaseSineOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseSineOut::reverse() const { return EaseSineIn::create(_inner->reverse()); }
void EaseSineOut::update(float t) { _inner->update(tweenSineOut(t)); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseSineInOut>(action);
}
EaseSineInOut* EaseSineInOut::clone() const { return create(_inner->clone()); }
EaseSineInOut* EaseSineInOut::reverse() const { return create(_inner->reverse()); }
void EaseSineInOut::update(float t) { _inner->update(tweenSineInOut(t)); }

// ---------------------------------------------------------------------------
// Elastic

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
  // The period is set only after the base init succeeds.
  if (!ActionEase::initWithAction(action)) return false;
  _period = period;
  return true;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action) {
  // Falls back to the 0.3 default period.
  return create(action, actionease_detail::kDefaultElasticPeriod);
}
EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
  return action_detail::createEase<EaseElasticIn>(action, period);
}
EaseElasticIn* EaseElasticIn::clone() const { return create(_inner->clone(), _period); }
// The period carries over when In reverses to Out, so a 0.45 period stays 0.45.
ActionEase* EaseElasticIn::reverse() const { return EaseElasticOut::create(_inner->reverse(), _period); }
void EaseElasticIn::update(float t) { _inner->update(tweenElasticIn(t, _period)); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action) {
  return create(action, actionease_detail::kDefaultElasticPeriod);
}
EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
  return action_detail::createEase<EaseElasticOut>(action, period);
}
EaseElasticOut* EaseElasticOut::clone() const { return create(_inner->clone(), _period); }
ActionEase* EaseElasticOut::reverse() const { return EaseElasticIn::create(_inner->reverse(), _period); }
void EaseElasticOut::update(float t) { _inner->update(tweenElasticOut(t, _period)); }

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action) {
  return create(action, actionease_detail::kDefaultElasticPeriod);
}
EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
  return action_detail::createEase<EaseElasticInOut>(action, period);
}
EaseElasticInOut* EaseElasticInOut::clone() const { return create(_inner->clone(), _period); }
// InOut keeps both its class and its period when reversed.
EaseElasticInOut* EaseElasticInOut::reverse() const { return create(_inner->reverse(), _period); }
void EaseElasticInOut::update(float t) { _inner->update(tweenElasticInOut(t, _period)); }

// ---------------------------------------------------------------------------
// Bounce

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) { return action_detail::createEase<EaseBounceIn>(action); }
EaseBounceIn* EaseBounceIn::clone() const { return create(_inner->clone()); }
// Bounce, and back below, follow the same In and Out swap when reversed.
ActionEase* EaseBounceIn::reverse() const { return EaseBounceOut::create(_inner->reverse()); }
void EaseBounceIn::update(float t) { _inner->update(tweenBounceIn(t)); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseBounceOut>(action);
}
EaseBounceOut* EaseBounceOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseBounceOut::reverse() const { return EaseBounceIn::create(_inner->reverse()); }
void EaseBounceOut::update(float t) { _inner->update(tweenBounceOut(t)); }

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseBounceInOut>(action);
}
EaseBounceInOut* EaseBounceInOut::clone() const { return create(_inner->clone()); }
EaseBounceInOut* EaseBounceInOut::reverse() const { return create(_inner->reverse()); }
void EaseBounceInOut::update(float t) { _inner->update(tweenBounceInOut(t)); }

// ---------------------------------------------------------------------------
// Back

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return action_detail::createEase<EaseBackIn>(action); }
EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(_inner->reverse()); }
void EaseBackIn::update(float t) { _inner->update(tweenBackIn(t)); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return action_detail::createEase<EaseBackOut>(action); }
EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }
ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(_inner->reverse()); }
void EaseBackOut::update(float t) { _inner->update(tweenBackOut(t)); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseBackInOut>(action);
}
EaseBackInOut* EaseBackInOut::clone() const { return create(_inner->clone()); }
EaseBackInOut* EaseBackInOut::reverse() const { return create(_inner->reverse()); }
void EaseBackInOut::update(float t) { _inner->update(tweenBackInOut(t)); }

// ---------------------------------------------------------------------------
// Bezier

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
  // create leaves the four control values as the class initializes them; clone and reverse set
  // them afterwards.
  return action_detail::createEase<EaseBezierAction>(action);
}

// Stores the four control values that update passes to tweenBezierAt on every step.
void EaseBezierAction::setBezierParams(float p0, float p1, float p2, float p3) {
  _p0 = p0;
  _p1 = p1;
  _p2 = p2;
  _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const {
  EaseBezierAction* copy = create(_inner->clone());
  // The control values are copied only when create returned an action, which it did not when the
  // inner clone failed.
  if (copy != nullptr) copy->setBezierParams(_p0, _p1, _p2, _p3);
  return copy;
}

EaseBezierAction* EaseBezierAction::reverse() const {
  EaseBezierAction* reversed = create(_inner->reverse());
  // The reverse takes the control values in the opposite order, so p3 comes first.
  if (reversed != nullptr) reversed->setBezierParams(_p3, _p2, _p1, _p0);
  return reversed;
}

// tweenBezierAt gets the four control values and t, and its result goes to the inner action as the
// progress.
void EaseBezierAction::update(float t) { _inner->update(tweenBezierAt(_p0, _p1, _p2, _p3, t)); }

}  // namespace kite
