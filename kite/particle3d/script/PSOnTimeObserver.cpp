/*
 * Tests time against a threshold for each particle, or for the technique when measuring since the
 * start. preUpdateObserver adds one technique-wide check per frame while no particle is alive.
 * copyAttributesTo carries the three settings to another observer of the same type.
 */
#include "particle3d/script/PSOnTimeObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSOnTimeObserver* PSOnTimeObserver::create() {
  auto* observer = new (std::nothrow) PSOnTimeObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

void PSOnTimeObserver::preUpdateObserver(float deltaTime) {
  PSObserver::preUpdateObserver(deltaTime);
  // Runs the base step first. An alive count of zero, or below it, passes a null particle, which
  // only since-start mode can turn into a fire.
  if (_particleSystem != nullptr && _particleSystem->getAliveParticleCount() <= 0) handleObserve(nullptr, deltaTime);
}

bool PSOnTimeObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  float value = 0.0f;
  if (_sinceStartSystem) {
    if (_particleSystem == nullptr) return false;
    value = _particleSystem->getTimeElapsedSinceStart();
  } else {
    if (particle == nullptr) return false;
    // Age is total life minus the life left. With a total of 5 and 2 left, the age is 3, which
    // then goes to the comparison.
    value = particle->totalTimeToLive - particle->timeToLive;
  }
  // Compares with the stored operator and a tolerance, not an exact comparison.
  return psCompareWithTolerance(value, _threshold, _compare);
}

void PSOnTimeObserver::copyAttributesTo(PSObserver* observer) {
  PSObserver::copyAttributesTo(observer);
  auto* other = dynamic_cast<PSOnTimeObserver*>(observer);
  // The base attributes are copied first. A target of another type, or the observer itself, gets
  // no time settings.
  if (other == nullptr || other == this) return;
  other->_threshold = _threshold;
  other->_compare = _compare;
  other->_sinceStartSystem = _sinceStartSystem;
}

}  // namespace kite
