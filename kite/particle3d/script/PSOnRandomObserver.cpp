/*
 * Fires by chance. observe draws a number in [0,1) and fires when it exceeds the threshold.
 * preUpdateObserver runs this test once per frame with a null particle, before the particles.
 */
#include "particle3d/script/PSOnRandomObserver.h"

#include <cstdlib>
#include <new>

namespace kite {

PSOnRandomObserver* PSOnRandomObserver::create() {
  auto* observer = new (std::nothrow) PSOnRandomObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

void PSOnRandomObserver::preUpdateObserver(float deltaTime) {
  PSObserver::preUpdateObserver(deltaTime);
  handleObserve(nullptr, deltaTime);
}

bool PSOnRandomObserver::observe(PSParticle3D* /*particle*/, float /*deltaTime*/) {
  // rand() stays below 2^31, so the draw stays below 1.
  const double draw = static_cast<double>(std::rand()) / 2147483648.0;
  // A threshold below 0 fires on every call, and a threshold of 1 or more never fires.
  return draw > static_cast<double>(_threshold);
}

void PSOnRandomObserver::copyAttributesTo(PSObserver* observer) {
  PSObserver::copyAttributesTo(observer);
  auto* other = dynamic_cast<PSOnRandomObserver*>(observer);
  if (other == nullptr || other == this) return;
  // Only the threshold is copied here.
  other->_threshold = _threshold;
}

}  // namespace kite
