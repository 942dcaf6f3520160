/*
 * Stops the whole particle system that owns the technique when an event fires. A null technique,
 * or one without a parent system, does nothing, and the particle and time go unused.
 */
#include "particle3d/script/PSDoStopSystemEventHandler.h"

#include <new>

#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSDoStopSystemEventHandler* PSDoStopSystemEventHandler::create() {
  auto* handler = new (std::nothrow) PSDoStopSystemEventHandler();
  if (handler != nullptr) handler->autorelease();
  return handler;
}

void PSDoStopSystemEventHandler::handle(PSParticleSystem3D* technique, PSParticle3D* /*particle*/,
                                        float /*deltaTime*/) {
  if (technique == nullptr) return;
  if (PSParticleSystem3D* system = technique->getParentParticleSystem()) system->stopParticleSystem();
}

}  // namespace kite
