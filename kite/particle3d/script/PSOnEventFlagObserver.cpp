/*
 * Fires for a particle whose event flags share any bit with the mask, so the default mask of zero
 * never fires. Copies carry the mask.
 */
#include "particle3d/script/PSOnEventFlagObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSOnEventFlagObserver* PSOnEventFlagObserver::create() {
  auto* observer = new (std::nothrow) PSOnEventFlagObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

bool PSOnEventFlagObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  // With a mask of 6, flags 2, 4 or 6 fire, but 1 does not.
  return particle != nullptr && (particle->eventFlags & _eventFlag) != 0;
}

void PSOnEventFlagObserver::copyAttributesTo(PSObserver* observer) {
  PSObserver::copyAttributesTo(observer);
  auto* other = dynamic_cast<PSOnEventFlagObserver*>(observer);
  if (other == nullptr || other == this) return;
  other->_eventFlag = _eventFlag;
}

}  // namespace kite
