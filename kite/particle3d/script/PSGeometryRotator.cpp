/*
 * Rotates each particle's orientation every frame by speed times frame time. The axis is the
 * affector's own when set, otherwise a random one given at emission. The speed comes from a
 * dynamic attribute evaluated at the particle's time fraction: once at emission when particles
 * keep their own speed, otherwise afresh each frame. The rotator owns that attribute and swaps it
 * through PSDynamicAttributeHelper.
 */
#include "particle3d/script/PSGeometryRotator.h"

#include <new>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSGeometryRotator* PSGeometryRotator::create() {
  auto* affector = new (std::nothrow) PSGeometryRotator();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

// Starts with a fixed speed of 10, so a rotator has a speed before any is set.
PSGeometryRotator::PSGeometryRotator() : _dynRotationSpeed(new PSDynamicAttributeFixed(10.0f)) {}

PSGeometryRotator::~PSGeometryRotator() { PSDynamicAttributeHelper::replace(_dynRotationSpeed, nullptr); }

void PSGeometryRotator::setRotationSpeed(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynRotationSpeed, attribute);
}

void PSGeometryRotator::setRotationAxis(const Vec3& axis) {
  _rotationAxis = axis;
  _rotationAxisSet = true;
}

void PSGeometryRotator::initParticleForEmission(PSParticle3D* particle) {
  // With an affector axis set, the particle's orientation and axis are left as they were.
  if (!_rotationAxisSet) {
    // Drawn one after another, x first.
    const auto signedUnit = [] { return 2.0f * PSEmitter::randomUnit() - 1.0f; };
    const float x = signedUnit();
    const float y = signedUnit();
    const float z = signedUnit();
    const float w = signedUnit();
    // The four signed components are normalised into a random orientation; the axis components
    // below take randomUnit directly, unsigned.
    particle->orientation = Quaternion(x, y, z, w);
    particle->orientation.normalize();
    const float ax = PSEmitter::randomUnit();
    const float ay = PSEmitter::randomUnit();
    const float az = PSEmitter::randomUnit();
    particle->rotationAxis = Vec3(ax, ay, az);
    particle->rotationAxis.normalize();
  }
  // Evaluated once at emission and kept on the particle; affectParticle reads it back.
  if (_useOwnRotationSpeed)
    particle->rotationSpeed = PSDynamicAttributeHelper::calculate(_dynRotationSpeed, particle->timeFraction, 0.0f);
}

void PSGeometryRotator::affectParticle(PSParticle3D* particle, float deltaTime) {
  const float speed = _useOwnRotationSpeed
                          ? particle->rotationSpeed
                          : PSDynamicAttributeHelper::calculate(_dynRotationSpeed, particle->timeFraction, 0.0f);
  _scaledRotationSpeed = speed * deltaTime;
  // This frame's angle is speed times frame time: speed 90 with a frame time of 0.5 gives 45, in
  // the unit Quaternion::set takes.
  _rotation.set(_rotationAxisSet ? _rotationAxis : particle->rotationAxis, _scaledRotationSpeed);
  // Multiplying on the left applies this frame's rotation on top of the existing orientation.
  particle->orientation = _rotation * particle->orientation;
}

void PSGeometryRotator::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* rotator = dynamic_cast<PSGeometryRotator*>(affector);
  if (rotator == nullptr || rotator == this) return;
  // The target is handed a clone from PSDynamicAttributeHelper, which it then owns, rather than
  // this rotator's pointer.
  rotator->setRotationSpeed(PSDynamicAttributeHelper::cloneOf(_dynRotationSpeed));
  rotator->_useOwnRotationSpeed = _useOwnRotationSpeed;
  rotator->_rotationAxis = _rotationAxis;
  rotator->_rotationAxisSet = _rotationAxisSet;
}

}  // namespace kite
