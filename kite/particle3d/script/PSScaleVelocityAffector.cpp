/*
 * Speeds a particle up or slows it down along its current direction, at a rate from a dynamic
 * attribute. The rate is read at the technique's running time or at the particle's life fraction.
 * The affector owns its attribute, which starts as a fixed 1. It can refuse any step that would
 * reverse the sign of a direction component.
 */
#include "particle3d/script/PSScaleVelocityAffector.h"

#include <new>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSScaleVelocityAffector* PSScaleVelocityAffector::create() {
  auto* affector = new (std::nothrow) PSScaleVelocityAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

PSScaleVelocityAffector::PSScaleVelocityAffector() : _dynScaleVelocity(new PSDynamicAttributeFixed(1.0f)) {}

PSScaleVelocityAffector::~PSScaleVelocityAffector() { PSDynamicAttributeHelper::replace(_dynScaleVelocity, nullptr); }

void PSScaleVelocityAffector::setDynScaleVelocity(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynScaleVelocity, attribute);
}

namespace ps_scale_velocity {

// Only a strict change of sign counts; reaching zero or leaving it does not.
bool flips(float before, float after) { return (after > 0.0f && before < 0.0f) || (after < 0.0f && before > 0.0f); }

}  // namespace ps_scale_velocity

void PSScaleVelocityAffector::affectParticle(PSParticle3D* particle, float deltaTime) {
  const float length = particle->direction.length();
  // A particle at rest has no direction to speed up along.
  if (length == 0.0f) return;
  PSParticleSystem3D* system = getParticleSystem();
  const float x = _sinceStartSystem && system != nullptr ? system->getTimeElapsedSinceStart() : particle->timeFraction;
  const float ds = PSDynamicAttributeHelper::calculate(_dynScaleVelocity, x, 0.0f) * deltaTime;
  const Vec3 before = particle->direction;
  // Scaling by ds / length changes the speed by ds. Example: direction (3,4,0), length 5, ds -10
  // gives (3,4,0) + (3,4,0) * -2 = (-3,-4,0).
  const Vec3 after = before + before * (ds / length);
  using ps_scale_velocity::flips;
  // The whole step is dropped, not clamped, so the particle keeps its previous direction.
  if (_stopAtFlip && (flips(before.x, after.x) || flips(before.y, after.y) || flips(before.z, after.z))) return;
  particle->direction = after;
}

void PSScaleVelocityAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* scale = dynamic_cast<PSScaleVelocityAffector*>(affector);
  // For another affector type, or a copy onto itself, only the base attributes are copied.
  if (scale == nullptr || scale == this) return;
  scale->setDynScaleVelocity(PSDynamicAttributeHelper::cloneOf(_dynScaleVelocity));
  scale->_sinceStartSystem = _sinceStartSystem;
  scale->_stopAtFlip = _stopAtFlip;
}

}  // namespace kite
