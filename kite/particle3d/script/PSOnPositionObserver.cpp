/*
 * Tests a particle's position against up to three per-axis thresholds, each with its own
 * comparison, and fires if any enabled axis passes. Setting an axis threshold is the only thing
 * that enables that axis. Copies carry the thresholds, the enabled flags and the comparisons.
 */
#include "particle3d/script/PSOnPositionObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

namespace ps_on_position_observer {

// Positions compare exactly, unlike times and speeds.
bool comparePosition(float value, float limit, uint32_t comparison) {
  // Any comparison value other than less-than or greater-than means exact float equality.
  if (comparison == CO_LESS_THAN) return value < limit;
  if (comparison == CO_GREATER_THAN) return value > limit;
  return value == limit;
}

}  // namespace ps_on_position_observer

PSOnPositionObserver* PSOnPositionObserver::create() {
  auto* observer = new (std::nothrow) PSOnPositionObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

// Enables the axis; no member here disables it again.
void PSOnPositionObserver::setPositionXThreshold(float threshold) {
  _positionThreshold.x = threshold;
  _comparePositionX = true;
}

void PSOnPositionObserver::setPositionYThreshold(float threshold) {
  _positionThreshold.y = threshold;
  _comparePositionY = true;
}

void PSOnPositionObserver::setPositionZThreshold(float threshold) {
  _positionThreshold.z = threshold;
  _comparePositionZ = true;
}

bool PSOnPositionObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  using ps_on_position_observer::comparePosition;
  if (particle == nullptr) return false;
  const Vec3& position = particle->position;
  // Each threshold is multiplied by its axis of the base class's _observerScale. A threshold x of
  // 2 with scale x of 3 fires less-than when position.x is below 6.
  const Vec3& scale = _observerScale;
  // Axes are tried in the order X, Y, Z, and the first one that passes returns, so later axes are
  // not evaluated.
  if (_comparePositionX &&
      comparePosition(position.x, _positionThreshold.x * scale.x, _comparePositionXOperator))
    return true;
  if (_comparePositionY &&
      comparePosition(position.y, _positionThreshold.y * scale.y, _comparePositionYOperator))
    return true;
  // With no axis enabled, this is false for every particle.
  return _comparePositionZ &&
         comparePosition(position.z, _positionThreshold.z * scale.z, _comparePositionZOperator);
}

void PSOnPositionObserver::copyAttributesTo(PSObserver* observer) {
  PSObserver::copyAttributesTo(observer);
  auto* other = dynamic_cast<PSOnPositionObserver*>(observer);
  if (other == nullptr || other == this) return;
  other->_positionThreshold = _positionThreshold;
  // The enabled flags must be copied too; without them a copy would ignore its thresholds.
  other->_comparePositionX = _comparePositionX;
  other->_comparePositionY = _comparePositionY;
  other->_comparePositionZ = _comparePositionZ;
  other->_comparePositionXOperator = _comparePositionXOperator;
  other->_comparePositionYOperator = _comparePositionYOperator;
  other->_comparePositionZOperator = _comparePositionZOperator;
}

}  // namespace kite
