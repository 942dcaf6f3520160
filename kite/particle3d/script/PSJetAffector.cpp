/*
 * Accelerates each particle's direction by the acceleration sampled at the particle's life
 * fraction, times the frame time. A particle at rest grows along its initial direction instead.
 * The acceleration attribute is owned by the affector and is swapped through a helper that
 * releases the one it replaces.
 */
#include "particle3d/script/PSJetAffector.h"

#include <new>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSJetAffector* PSJetAffector::create() {
  auto* affector = new (std::nothrow) PSJetAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

PSJetAffector::PSJetAffector() : _dynAcceleration(new PSDynamicAttributeFixed(1.0f)) {}

PSJetAffector::~PSJetAffector() { PSDynamicAttributeHelper::replace(_dynAcceleration, nullptr); }

void PSJetAffector::setDynAcceleration(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynAcceleration, attribute);
}

void PSJetAffector::affectParticle(PSParticle3D* particle, float deltaTime) {
  // Example: an acceleration of 2 and a deltaTime of 0.5 give 1, so a direction of (0,3,0) becomes
  // (0,6,0), doubling the speed.
  _scaled = PSDynamicAttributeHelper::calculate(_dynAcceleration, particle->timeFraction, 0.0f) * deltaTime;
  if (particle->direction == Vec3()) {
    particle->direction += particle->initialDirection * _scaled;
  } else {
    particle->direction += particle->direction * _scaled;
  }
}

void PSJetAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* jet = dynamic_cast<PSJetAffector*>(affector);
  // A copy onto itself, or onto another kind of affector, copies only the base attributes.
  if (jet == nullptr || jet == this) return;
  // Each copy gets a clone of its own, so the two affectors never share one attribute.
  jet->setDynAcceleration(PSDynamicAttributeHelper::cloneOf(_dynAcceleration));
}

}  // namespace kite
