// The eases over the quadratic, quartic, quintic, circle and cubic curves;
// each reverses to its own class.
#include "2d/ActionEase.h"
#include "2d/TweenFunction.h"

namespace kite {

// ---------------------------------------------------------------------------
// Quadratic

EaseQuadraticActionIn* EaseQuadraticActionIn::create(ActionInterval* action) {
  // With no extra parameters the helper ends in the plain ActionEase::initWithAction, so that call
  // alone decides success, and a null inner action gives a null ease.
  return action_detail::createEase<EaseQuadraticActionIn>(action);
}
// The copy wraps whatever the inner action's clone answers. When that is null, this create answers
// null too, so a caller of clone must test the result.
EaseQuadraticActionIn* EaseQuadraticActionIn::clone() const { return create(_inner->clone()); }
// Only the inner action is reversed and the curve stays, so the reverse of an
// EaseQuadraticActionIn over a move is the same ease over the move back.
EaseQuadraticActionIn* EaseQuadraticActionIn::reverse() const { return create(_inner->reverse()); }
// The ease's own step, from ActionInterval, turns elapsed time into progress clamped to 0..1. This
// method then hands the inner action the curve's value for that progress in its place.
void EaseQuadraticActionIn::update(float t) { _inner->update(tweenQuadIn(t)); }

EaseQuadraticActionOut* EaseQuadraticActionOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseQuadraticActionOut>(action);
}
EaseQuadraticActionOut* EaseQuadraticActionOut::clone() const { return create(_inner->clone()); }
EaseQuadraticActionOut* EaseQuadraticActionOut::reverse() const { return create(_inner->reverse()); }
// This has the same layout as the In class above and only the tween function differs, so clone and
// reverse behave alike across the two.
void EaseQuadraticActionOut::update(float t) { _inner->update(tweenQuadOut(t)); }

EaseQuadraticActionInOut* EaseQuadraticActionInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseQuadraticActionInOut>(action);
}
EaseQuadraticActionInOut* EaseQuadraticActionInOut::clone() const { return create(_inner->clone()); }
EaseQuadraticActionInOut* EaseQuadraticActionInOut::reverse() const { return create(_inner->reverse()); }
// When a Sequence drives this ease, t is that part's share of the sequence's progress, passed to
// update directly without going through this ease's step.
void EaseQuadraticActionInOut::update(float t) { _inner->update(tweenQuadInOut(t)); }

// ---------------------------------------------------------------------------
// Quartic

EaseQuarticActionIn* EaseQuarticActionIn::create(ActionInterval* action) {
  return action_detail::createEase<EaseQuarticActionIn>(action);
}
EaseQuarticActionIn* EaseQuarticActionIn::clone() const { return create(_inner->clone()); }
// This reverses to EaseQuarticActionIn again, keeping the curve and reversing only the action it
// drives.
EaseQuarticActionIn* EaseQuarticActionIn::reverse() const { return create(_inner->reverse()); }
void EaseQuarticActionIn::update(float t) { _inner->update(tweenQuartIn(t)); }

EaseQuarticActionInOut* EaseQuarticActionInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseQuarticActionInOut>(action);
}
// The ease holds no state of its own besides _inner and the interval clock, so a clone is only as
// independent as the inner action's clone is.
EaseQuarticActionInOut* EaseQuarticActionInOut::clone() const { return create(_inner->clone()); }
EaseQuarticActionInOut* EaseQuarticActionInOut::reverse() const { return create(_inner->reverse()); }
// Nothing here tests the range: any t an outer caller gives reaches tweenQuartInOut unchanged, and
// the tween's answer reaches the inner update unchanged too.
void EaseQuarticActionInOut::update(float t) { _inner->update(tweenQuartInOut(t)); }

// ---------------------------------------------------------------------------
// Quintic

EaseQuinticActionIn* EaseQuinticActionIn::create(ActionInterval* action) {
  // Each create in this file is this same one-line call, so adding a curve needs a class with its
  // own create, clone, reverse and update like these.
  return action_detail::createEase<EaseQuinticActionIn>(action);
}
EaseQuinticActionIn* EaseQuinticActionIn::clone() const { return create(_inner->clone()); }
EaseQuinticActionIn* EaseQuinticActionIn::reverse() const { return create(_inner->reverse()); }
void EaseQuinticActionIn::update(float t) { _inner->update(tweenQuintIn(t)); }

EaseQuinticActionOut* EaseQuinticActionOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseQuinticActionOut>(action);
}
EaseQuinticActionOut* EaseQuinticActionOut::clone() const { return create(_inner->clone()); }
EaseQuinticActionOut* EaseQuinticActionOut::reverse() const { return create(_inner->reverse()); }
// The inner action's progress is the tween's value, so if the tween leaves 0..1 for some t, the
// inner action sees that value as well.
void EaseQuinticActionOut::update(float t) { _inner->update(tweenQuintOut(t)); }

EaseQuinticActionInOut* EaseQuinticActionInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseQuinticActionInOut>(action);
}
EaseQuinticActionInOut* EaseQuinticActionInOut::clone() const { return create(_inner->clone()); }
EaseQuinticActionInOut* EaseQuinticActionInOut::reverse() const { return create(_inner->reverse()); }
void EaseQuinticActionInOut::update(float t) { _inner->update(tweenQuintInOut(t)); }

// ---------------------------------------------------------------------------
// Circle

EaseCircleActionIn* EaseCircleActionIn::create(ActionInterval* action) {
  return action_detail::createEase<EaseCircleActionIn>(action);
}
EaseCircleActionIn* EaseCircleActionIn::clone() const { return create(_inner->clone()); }
EaseCircleActionIn* EaseCircleActionIn::reverse() const { return create(_inner->reverse()); }
void EaseCircleActionIn::update(float t) { _inner->update(tweenCircIn(t)); }

EaseCircleActionOut* EaseCircleActionOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseCircleActionOut>(action);
}
EaseCircleActionOut* EaseCircleActionOut::clone() const { return create(_inner->clone()); }
EaseCircleActionOut* EaseCircleActionOut::reverse() const { return create(_inner->reverse()); }
void EaseCircleActionOut::update(float t) { _inner->update(tweenCircOut(t)); }

EaseCircleActionInOut* EaseCircleActionInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseCircleActionInOut>(action);
}
EaseCircleActionInOut* EaseCircleActionInOut::clone() const { return create(_inner->clone()); }
EaseCircleActionInOut* EaseCircleActionInOut::reverse() const { return create(_inner->reverse()); }
// The in-out reverse keeps this class, so a reversed in-out runs the same curve over the reversed
// inner action.
void EaseCircleActionInOut::update(float t) { _inner->update(tweenCircInOut(t)); }

// ---------------------------------------------------------------------------
// Cubic

EaseCubicActionIn* EaseCubicActionIn::create(ActionInterval* action) {
  return action_detail::createEase<EaseCubicActionIn>(action);
}
EaseCubicActionIn* EaseCubicActionIn::clone() const { return create(_inner->clone()); }
EaseCubicActionIn* EaseCubicActionIn::reverse() const { return create(_inner->reverse()); }
void EaseCubicActionIn::update(float t) { _inner->update(tweenCubicIn(t)); }

EaseCubicActionOut* EaseCubicActionOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseCubicActionOut>(action);
}
EaseCubicActionOut* EaseCubicActionOut::clone() const { return create(_inner->clone()); }
EaseCubicActionOut* EaseCubicActionOut::reverse() const { return create(_inner->reverse()); }
void EaseCubicActionOut::update(float t) { _inner->update(tweenCubicOut(t)); }

EaseCubicActionInOut* EaseCubicActionInOut::create(ActionInterval* action) {
  return action_detail::createEase<EaseCubicActionInOut>(action);
}
EaseCubicActionInOut* EaseCubicActionInOut::clone() const { return create(_inner->clone()); }
EaseCubicActionInOut* EaseCubicActionInOut::reverse() const { return create(_inner->reverse()); }
// Like every curve class here, this overrides only create, clone, reverse and update, and leaves
// start and stop to ActionEase.
void EaseCubicActionInOut::update(float t) { _inner->update(tweenCubicInOut(t)); }

}  // namespace kite
