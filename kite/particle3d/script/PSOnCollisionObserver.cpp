/*
 * Fires for a particle whose collided event flag is set; a null particle never fires.
 */
#include "particle3d/script/PSOnCollisionObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSOnCollisionObserver* PSOnCollisionObserver::create() {
  auto* observer = new (std::nothrow) PSOnCollisionObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

bool PSOnCollisionObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  return particle != nullptr && (particle->eventFlags & PSParticle3D::PEF_COLLIDED) != 0;
}

}  // namespace kite
