/*
 * Compares each particle's current speed with a threshold scaled by the technique's velocity
 * scale. It has no technique-wide check, so it never fires with a null particle.
 */
#include "particle3d/script/PSOnVelocityObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSOnVelocityObserver* PSOnVelocityObserver::create() {
  auto* observer = new (std::nothrow) PSOnVelocityObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

bool PSOnVelocityObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  if (particle == nullptr) return false;
  // Without a system the scale is 1. With a scale of 2 and a threshold of 3, the speed is compared
  // with 6.
  const float scaleVelocity = _particleSystem != nullptr ? _particleSystem->getScaleVelocity() : 1.0f;
  return psCompareWithTolerance(particle->calculateVelocity(), scaleVelocity * _threshold, _compare);
}

void PSOnVelocityObserver::copyAttributesTo(PSObserver* observer) {
  PSObserver::copyAttributesTo(observer);
  auto* other = dynamic_cast<PSOnVelocityObserver*>(observer);
  // Only a different OnVelocity observer gets the threshold and operator, after the base
  // attributes are copied.
  if (other == nullptr || other == this) return;
  other->_threshold = _threshold;
  other->_compare = _compare;
}

}  // namespace kite
