/*
 * Fires once per emptying of a technique. updateObserver marks that a frame had particles, and
 * postUpdateObserver, run after the frame's particles, fires with a null particle once none are
 * left alive.
 */
#include "particle3d/script/PSOnClearObserver.h"

#include <new>

#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSOnClearObserver* PSOnClearObserver::create() {
  auto* observer = new (std::nothrow) PSOnClearObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

void PSOnClearObserver::notifyStart() {
  PSObserver::notifyStart();
  // Cleared on each start so particles from before a restart do not count.
  _hadParticles = false;
}

void PSOnClearObserver::updateObserver(PSParticle3D* /*particle*/, float /*deltaTime*/, bool firstParticle) {
  if (firstParticle) _hadParticles = true;
}

void PSOnClearObserver::postUpdateObserver(float deltaTime) {
  if (!_hadParticles || _particleSystem == nullptr || _particleSystem->getAliveParticleCount() > 0) return;
  handleEvent(nullptr, deltaTime);
  // Reset so the next firing needs new particles first.
  _hadParticles = false;
}

}  // namespace kite
