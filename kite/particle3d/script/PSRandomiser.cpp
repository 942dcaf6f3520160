/*
 * Jitters particles in fixed time steps. preUpdateAffector accumulates frame time and raises the
 * update flag once a step has passed. affectParticle applies a fresh random offset to the particle
 * it is given while the flag is up. postUpdateAffector lowers the flag, so offsets land only in
 * frames where a step was reached.
 */
#include "particle3d/script/PSRandomiser.h"

#include <new>

#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSRandomiser* PSRandomiser::create() {
  auto* randomiser = new (std::nothrow) PSRandomiser();
  if (randomiser != nullptr) randomiser->autorelease();
  return randomiser;
}

void PSRandomiser::setTimeStep(float timeStep) {
  _timeStep = timeStep;
  _timeSinceLastUpdate = timeStep;
}

void PSRandomiser::preUpdateAffector(float deltaTime) {
  PSParticleSystem3D* system = getParticleSystem();
  if (system == nullptr || system->getAliveParticleCount() < 1) return;
  _timeSinceLastUpdate += deltaTime;
  // Subtracting the step rather than zeroing keeps the remainder. With a step of 0.1 and 0.25
  // accumulated, one step fires and 0.15 carries over. At most one step fires per frame.
  if (_timeSinceLastUpdate > _timeStep) {
    _timeSinceLastUpdate -= _timeStep;
    _update = true;
  }
}

void PSRandomiser::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  if (!_update) return;
  // 2u - 1 maps a unit value in 0..1 onto -1..1, so each axis moves by up to its maximum deviation
  // either way.
  const float x = _maxDeviationX * (2.0f * PSEmitter::randomUnit() - 1.0f);
  const float y = _maxDeviationY * (2.0f * PSEmitter::randomUnit() - 1.0f);
  const float z = _maxDeviationZ * (2.0f * PSEmitter::randomUnit() - 1.0f);
  // Direction jitter is applied unscaled, while position jitter is scaled per axis by the affector
  // scale.
  if (_randomDirection) {
    particle->direction += Vec3(x, y, z);
  } else if (!particle->frozen) {
    particle->position += Vec3(x * _affectorScale.x, y * _affectorScale.y, z * _affectorScale.z);
  }
}

void PSRandomiser::postUpdateAffector(float /*deltaTime*/) { _update = false; }

void PSRandomiser::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* randomiser = dynamic_cast<PSRandomiser*>(affector);
  if (randomiser == nullptr || randomiser == this) return;
  randomiser->_maxDeviationX = _maxDeviationX;
  randomiser->_maxDeviationY = _maxDeviationY;
  randomiser->_maxDeviationZ = _maxDeviationZ;
  // The time step goes through the setter, so the copy's first frame with particles is also a step
  // frame.
  randomiser->setTimeStep(_timeStep);
  randomiser->_randomDirection = _randomDirection;
}

}  // namespace kite
