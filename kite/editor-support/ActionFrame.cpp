/*
 * Turns editor animation frames into engine actions with optional easing. Each frame kind builds
 * its own interval action from its stored target value and passes it through getEasingAction. That
 * method wraps the action in a cubic Bezier ease for type -1, or in one of thirty preset eases
 * chosen by index from a table of creator functions. The base frame has no action of its own.
 */
#include "editor-support/ActionFrame.h"

#include <cstdint>

#include "2d/ActionEase.h"
#include "2d/ActionInterval.h"
#include "base/Log.h"

namespace editor {

namespace action_frame_detail {

using kite::ActionInterval;
using EaseMaker = ActionInterval* (*)(ActionInterval*);

// Gives every ease class's create the same function-pointer type, so they fit one table.
template <typename Ease>
ActionInterval* makeEase(ActionInterval* action) {
  return Ease::create(action);
}

// Easing types 1..30 in order.
const EaseMaker kEases[30] = {
    makeEase<kite::EaseSineIn>,           makeEase<kite::EaseSineOut>,
    makeEase<kite::EaseSineInOut>,        makeEase<kite::EaseQuadraticActionIn>,
    makeEase<kite::EaseQuadraticActionOut>, makeEase<kite::EaseQuadraticActionInOut>,
    makeEase<kite::EaseCubicActionIn>,    makeEase<kite::EaseCubicActionOut>,
    makeEase<kite::EaseCubicActionInOut>, makeEase<kite::EaseQuarticActionIn>,
    // 11 is the quadratic ease-out, as stored files expect.
    makeEase<kite::EaseQuadraticActionOut>, makeEase<kite::EaseQuarticActionInOut>,
    makeEase<kite::EaseQuinticActionIn>,  makeEase<kite::EaseQuinticActionOut>,
    makeEase<kite::EaseQuinticActionInOut>, makeEase<kite::EaseExponentialIn>,
    makeEase<kite::EaseExponentialOut>,   makeEase<kite::EaseExponentialInOut>,
    makeEase<kite::EaseCircleActionIn>,   makeEase<kite::EaseCircleActionOut>,
    makeEase<kite::EaseCircleActionInOut>, makeEase<kite::EaseElasticIn>,
    makeEase<kite::EaseElasticOut>,       makeEase<kite::EaseElasticInOut>,
    makeEase<kite::EaseBackIn>,           makeEase<kite::EaseBackOut>,
    makeEase<kite::EaseBackInOut>,        makeEase<kite::EaseBounceIn>,
    makeEase<kite::EaseBounceOut>,        makeEase<kite::EaseBounceInOut>,
};

}  // namespace action_frame_detail

// Frame kinds without an override land here, log a message and get no action.
kite::ActionInterval* ActionFrame::getAction(float) {
  kite::log("Need a definition of <getAction> for ActionFrame");
  return nullptr;
}

// The previous frame is ignored unless a subclass overrides this, as the rotation frame does.
kite::ActionInterval* ActionFrame::getAction(float duration, ActionFrame*) { return getAction(duration); }

void ActionFrame::setEasingParameter(const std::vector<float>& parameters) {
  _easingParameters.clear();
  _easingParameters.insert(_easingParameters.end(), parameters.begin(), parameters.end());
}

kite::ActionInterval* ActionFrame::getEasingAction(kite::ActionInterval* action) {
  if (action == nullptr) return nullptr;
  // Type -1 takes the first four parameters as Bezier control values; extras are ignored, and
  // fewer than four leave the action uneased.
  if (_easingType == -1) {
    if (_easingParameters.size() < 4) {
      kite::log("ActionFrame: the custom easing needs four parameters, %zu given; the action runs uneased",
                _easingParameters.size());
      return action;
    }
    kite::EaseBezierAction* bezier = kite::EaseBezierAction::create(action);
    // If the wrapper cannot be made, null is returned rather than the unwrapped action.
    if (bezier == nullptr) return nullptr;
    bezier->setBezierParams(_easingParameters[0], _easingParameters[1], _easingParameters[2], _easingParameters[3]);
    return bezier;
  }
  // Type 0, and any value outside 1..30 other than -1, runs uneased.
  if (_easingType < 1 || _easingType > 30) return action;
  // Types are 1-based: type 1 picks kEases[0], the sine ease-in.
  return action_frame_detail::kEases[_easingType - 1](action);
}

kite::ActionInterval* ActionMoveFrame::getAction(float duration) {
  return getEasingAction(kite::MoveTo::create(duration, _position));
}

kite::ActionInterval* ActionScaleFrame::getAction(float duration) {
  return getEasingAction(kite::ScaleTo::create(duration, _scaleX, _scaleY));
}

kite::ActionInterval* ActionRotationFrame::getAction(float duration) {
  return getEasingAction(kite::RotateTo::create(duration, _rotation));
}

kite::ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* source) {
  auto* from = dynamic_cast<ActionRotationFrame*>(source);
  // Without a rotation frame to start from, this falls back to the absolute RotateTo.
  if (from == nullptr) return getAction(duration);
  // Rotates by the difference: from 30 to 90 it turns by 60.
  return getEasingAction(kite::RotateBy::create(duration, _rotation - from->getRotation()));
}

kite::ActionInterval* ActionTintFrame::getAction(float duration) {
  return getEasingAction(kite::TintTo::create(duration, _color.r, _color.g, _color.b));
}

kite::ActionInterval* ActionFadeFrame::getAction(float duration) {
  return getEasingAction(kite::FadeTo::create(duration, static_cast<GLubyte>(static_cast<int64_t>(_opacity))));
}

}  // namespace editor
