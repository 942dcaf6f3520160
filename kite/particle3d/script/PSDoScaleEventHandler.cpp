/*
 * Scales the triggering particle's remaining life or its direction vector at each event, by the
 * fraction times the frame's time.
 */
#include "particle3d/script/PSDoScaleEventHandler.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSDoScaleEventHandler* PSDoScaleEventHandler::create() {
  auto* handler = new (std::nothrow) PSDoScaleEventHandler();
  if (handler != nullptr) handler->autorelease();
  return handler;
}

void PSDoScaleEventHandler::handle(PSParticleSystem3D* /*technique*/, PSParticle3D* particle, float deltaTime) {
  if (particle == nullptr) return;
  // For example, fraction 0.2 and deltaTime 0.5 give f 0.1: a life of 2 becomes 1.8, or a
  // direction grows to 1.1 times itself. A negative fraction reverses both effects.
  const float fraction = _scaleFraction * deltaTime;
  if (_scaleType == ST_VELOCITY) {
    particle->direction += particle->direction * fraction;
  } else if (_scaleType == ST_TIME_TO_LIVE) {
    particle->timeToLive -= fraction * particle->timeToLive;
  }
}

void PSDoScaleEventHandler::copyAttributesTo(PSEventHandler* handler) {
  PSEventHandler::copyAttributesTo(handler);
  auto* other = dynamic_cast<PSDoScaleEventHandler*>(handler);
  if (other == nullptr || other == this) return;
  other->_scaleFraction = _scaleFraction;
  other->_scaleType = _scaleType;
}

}  // namespace kite
