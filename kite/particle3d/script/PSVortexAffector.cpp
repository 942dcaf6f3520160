/*
 * Turns each unfrozen particle about an axis through the affector's derived position. Once per
 * update, preUpdateAffector builds a quaternion from the axis turned by the system's orientation
 * and from the speed at the system's elapsed time times deltaTime. affectParticle then applies
 * that same rotation to position, direction and orientation. The affector owns the speed attribute
 * and releases it on replacement and on destruction.
 */
#include "particle3d/script/PSVortexAffector.h"

#include <new>

#include "math/Mat4.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSVortexAffector* PSVortexAffector::create() {
  auto* affector = new (std::nothrow) PSVortexAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

// Starts at a fixed speed of 1, so a vortex with no speed set still turns.
PSVortexAffector::PSVortexAffector() : _dynRotationSpeed(new PSDynamicAttributeFixed(1.0f)) {}

// Replacing the speed with null releases the owned attribute.
PSVortexAffector::~PSVortexAffector() { PSDynamicAttributeHelper::replace(_dynRotationSpeed, nullptr); }

void PSVortexAffector::setRotationSpeed(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynRotationSpeed, attribute);
}

void PSVortexAffector::preUpdateAffector(float deltaTime) {
  PSParticleSystem3D* system = getParticleSystem();
  // Without a system, the local axis and a time of 0 are used.
  Vec3 axis = _rotationVector;
  float time = 0.0f;
  if (system != nullptr) {
    Mat4 rotation;
    Mat4::createRotation(system->getDerivedOrientation(), &rotation);
    axis = rotation * _rotationVector;
    time = system->getTimeElapsedSinceStart();
  }
  const float speed = PSDynamicAttributeHelper::calculate(_dynRotationSpeed, time, 0.0f);
  // The angle is speed times deltaTime: a speed of 2 over 0.5 s gives 1.
  _rotation = Quaternion(axis, speed * deltaTime);
  // Its return value is dropped; affectParticle reads _derivedPosition as the pivot after this.
  getDerivedPosition();
}

void PSVortexAffector::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  if (particle->frozen) return;
  Mat4 turn;
  Mat4::createRotation(_rotation, &turn);
  // Only the offset from the pivot is rotated, so a particle at the pivot stays there.
  particle->position = _derivedPosition + turn * (particle->position - _derivedPosition);
  particle->direction = turn * particle->direction;
  particle->orientation = _rotation * particle->orientation;
}

void PSVortexAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* vortex = dynamic_cast<PSVortexAffector*>(affector);
  if (vortex == nullptr || vortex == this) return;
  vortex->_rotation = _rotation;
  vortex->_rotationVector = _rotationVector;
  // The copy gets its own clone of the speed, because each affector releases its own.
  vortex->setRotationSpeed(PSDynamicAttributeHelper::cloneOf(_dynRotationSpeed));
}

}  // namespace kite
