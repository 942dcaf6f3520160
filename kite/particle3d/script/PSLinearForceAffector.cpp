/*
 * Applies a constant force. In add mode, the force times the frame time, worked out once per
 * frame, is added to each direction after scaling by the specialisation factor. In any other mode,
 * the direction becomes its average with the force.
 */
#include "particle3d/script/PSLinearForceAffector.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSLinearForceAffector* PSLinearForceAffector::create() {
  auto* affector = new (std::nothrow) PSLinearForceAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSLinearForceAffector::preUpdateAffector(float deltaTime) { _scaledVector = _forceVector * deltaTime; }

void PSLinearForceAffector::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  if (_forceApplication == FA_ADD) {
    particle->direction += _scaledVector * calculateAffectSpecialisationFactor(particle);
  } else {
    particle->direction = (particle->direction + _forceVector) * 0.5f;
  }
}

}  // namespace kite
