/*
 * Gives each particle a texture rotation and a rotation speed from two owned dynamic attributes,
 * then adds speed × deltaTime to the rotation every frame. The start angle is sampled at the
 * system's elapsed time and the speed at the particle's time fraction. With _useOwnRotationSpeed,
 * the speed stored at emission is reused; otherwise the speed is sampled again every frame.
 */
#include "particle3d/script/PSTextureRotator.h"

#include <new>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSTextureRotator* PSTextureRotator::create() {
  auto* affector = new (std::nothrow) PSTextureRotator();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

// Defaults are a start angle of 0 and a speed of 10 per second. The rotator owns both attributes.
PSTextureRotator::PSTextureRotator()
    : _dynRotation(new PSDynamicAttributeFixed(0.0f)), _dynRotationSpeed(new PSDynamicAttributeFixed(10.0f)) {}

PSTextureRotator::~PSTextureRotator() {
  // Replacing each attribute with null releases both owned attributes.
  PSDynamicAttributeHelper::replace(_dynRotation, nullptr);
  PSDynamicAttributeHelper::replace(_dynRotationSpeed, nullptr);
}

void PSTextureRotator::setRotation(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynRotation, attribute);
}

void PSTextureRotator::setRotationSpeed(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynRotationSpeed, attribute);
}

void PSTextureRotator::initParticleForEmission(PSParticle3D* particle) {
  PSParticleSystem3D* system = getParticleSystem();
  const float time = system != nullptr ? system->getTimeElapsedSinceStart() : 0.0f;
  // Without a system, the start angle is sampled at time 0.
  particle->zRotation = PSDynamicAttributeHelper::calculate(_dynRotation, time, 0.0f);
  particle->zRotationSpeed = PSDynamicAttributeHelper::calculate(_dynRotationSpeed, particle->timeFraction, 0.0f);
}

void PSTextureRotator::affectParticle(PSParticle3D* particle, float deltaTime) {
  const float speed = _useOwnRotationSpeed
                          ? particle->zRotationSpeed
                          : PSDynamicAttributeHelper::calculate(_dynRotationSpeed, particle->timeFraction, 0.0f);
  _scaledRotationSpeed = speed * deltaTime;
  particle->zRotation += _scaledRotationSpeed;
  // Only angles above one full turn are brought back, by a single turn per frame. Negative angles
  // are left as they are.
  if (particle->zRotation > _twoPiRad) particle->zRotation -= _twoPiRad;
}

void PSTextureRotator::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* rotator = dynamic_cast<PSTextureRotator*>(affector);
  if (rotator == nullptr || rotator == this) return;
  // The copy receives clones, which setRotation and setRotationSpeed take ownership of while
  // releasing the copy's own defaults.
  rotator->setRotation(PSDynamicAttributeHelper::cloneOf(_dynRotation));
  rotator->setRotationSpeed(PSDynamicAttributeHelper::cloneOf(_dynRotationSpeed));
  rotator->_useOwnRotationSpeed = _useOwnRotationSpeed;
}

}  // namespace kite
