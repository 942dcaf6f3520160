/*
 * Fires for a particle whose emitted event flag is set; a null particle never fires.
 */
#include "particle3d/script/PSOnEmissionObserver.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSOnEmissionObserver* PSOnEmissionObserver::create() {
  auto* observer = new (std::nothrow) PSOnEmissionObserver();
  if (observer != nullptr) observer->autorelease();
  return observer;
}

bool PSOnEmissionObserver::observe(PSParticle3D* particle, float /*deltaTime*/) {
  return particle != nullptr && (particle->eventFlags & PSParticle3D::PEF_EMITTED) != 0;
}

}  // namespace kite
