/*
 * Sets the triggering particle's frozen flag and does nothing else. An event without a particle
 * does nothing, and the technique and time go unused.
 */
#include "particle3d/script/PSDoFreezeEventHandler.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSDoFreezeEventHandler* PSDoFreezeEventHandler::create() {
  auto* handler = new (std::nothrow) PSDoFreezeEventHandler();
  if (handler != nullptr) handler->autorelease();
  return handler;
}

void PSDoFreezeEventHandler::handle(PSParticleSystem3D* /*technique*/, PSParticle3D* particle, float /*deltaTime*/) {
  if (particle != nullptr) particle->frozen = true;
}

}  // namespace kite
