/*
 * Builds an interval action that stores an EllipseConfig and, on each update, places the target on
 * the ellipse for progress t.
 */
#include "EllipseAction.h"

#include <cmath>
#include <new>

#include "base/Create.h"
#include "base/Node.h"

EllipseAction* EllipseAction::create(float duration, const EllipseConfig& config) {
  return kite::finishCreate(new (std::nothrow) EllipseAction(), [&](EllipseAction* action) {
    action->_config = config;
    return action->initWithDuration(duration);
  });
}

void EllipseAction::update(float t) {
  if (_target == nullptr) return;
  constexpr double kTwoPi = 2.0 * M_PI;
  // At t = 0 with startFraction 0, theta is -pi/2, so x is centreX and y is centreY - b, the
  // bottom; t = 1 adds sweepFraction full turns.
  const double theta =
      kTwoPi * _config.sweepFraction * t + kTwoPi * _config.startFraction - M_PI / 2.0;
  const float halfA = _config.aLength * 0.5f;
  const float b = std::sqrt(halfA * halfA - _config.cLength * _config.cLength);
  _target->setPosition(static_cast<float>(_config.centreX - _config.aLength * std::cos(theta)),
                       static_cast<float>(_config.centreY + b * std::sin(theta)));
}
