/*
 * Pulls each particle towards the affector's derived position, scaled by gravity, both masses and
 * the system's velocity scale.
 */
#include "particle3d/script/PSGravityAffector.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSGravityAffector* PSGravityAffector::create() {
  auto* affector = new (std::nothrow) PSGravityAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

// The result is discarded; the call is kept for refreshing _derivedPosition, which affectParticle
// reads.
void PSGravityAffector::preUpdateAffector(float /*deltaTime*/) { getDerivedPosition(); }

void PSGravityAffector::affectParticle(PSParticle3D* particle, float deltaTime) {
  const Vec3 towards = _derivedPosition - particle->position;
  const float squared = (towards.x * towards.x + towards.y * towards.y) + towards.z * towards.z;
  // A particle on the affector has no direction to be pulled in.
  if (!(squared > 0.0f)) return;
  PSParticleSystem3D* system = getParticleSystem();
  // Without a particle system the velocity scale counts as 1.
  const float scaleVelocity = system != nullptr ? system->getScaleVelocity() : 1.0f;
  // Dividing by the squared distance while multiplying the unnormalised vector makes the pull fall
  // off as one over distance. At distance 10, with all factors 1, strength is 0.01 and the pull
  // has length 0.1.
  const float strength = (((scaleVelocity * _gravity) * particle->mass) * _mass) / squared;
  particle->direction += ((towards * strength) * deltaTime) * calculateAffectSpecialisationFactor(particle);
}

void PSGravityAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* gravity = dynamic_cast<PSGravityAffector*>(affector);
  if (gravity == nullptr || gravity == this) return;
  gravity->_gravity = _gravity;
}

}  // namespace kite
