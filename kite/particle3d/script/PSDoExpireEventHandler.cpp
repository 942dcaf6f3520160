/*
 * Expires the triggering particle by setting its remaining life to zero; the technique does the
 * removal. An event without a particle is ignored.
 */
#include "particle3d/script/PSDoExpireEventHandler.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSDoExpireEventHandler* PSDoExpireEventHandler::create() {
  auto* handler = new (std::nothrow) PSDoExpireEventHandler();
  if (handler != nullptr) handler->autorelease();
  return handler;
}

void PSDoExpireEventHandler::handle(PSParticleSystem3D* /*technique*/, PSParticle3D* particle, float /*deltaTime*/) {
  if (particle != nullptr) particle->timeToLive = 0.0f;
}

}  // namespace kite
