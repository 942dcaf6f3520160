/*
 * Fires for a particle whose expired event flag is set; a null particle never fires.
 */
#include "particle3d/script/PSOnExpireObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSOnExpireObserver* PSOnExpireObserver::create() {
  auto* observer = new (std::nothrow) PSOnExpireObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

bool PSOnExpireObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  return particle != nullptr && (particle->eventFlags & PSParticle3D::PEF_EXPIRED) != 0;
}

}  // namespace kite
