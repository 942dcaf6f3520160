/*
 * Grows or shrinks a particle's width, height and depth each step, at a rate read from a dynamic
 * attribute either at the technique's running time or at the particle's life fraction. Once set,
 * the single XYZ attribute takes over from the per-axis ones. Otherwise only the axes whose
 * setters were called change. The set flags choose the branch affectParticle takes, and the
 * affector owns all four attributes.
 */
#include "particle3d/script/PSScaleAffector.h"

#include <new>

#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSScaleAffector* PSScaleAffector::create() {
  auto* affector = new (std::nothrow) PSScaleAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

PSScaleAffector::PSScaleAffector()
    : _dynScaleX(new PSDynamicAttributeFixed(1.0f)),
      _dynScaleY(new PSDynamicAttributeFixed(1.0f)),
      _dynScaleZ(new PSDynamicAttributeFixed(1.0f)),
      _dynScaleXYZ(new PSDynamicAttributeFixed(1.0f)) {}

PSScaleAffector::~PSScaleAffector() {
  // Replacing each slot with null releases the attribute the affector owns.
  for (PSDynamicAttribute** slot : {&_dynScaleX, &_dynScaleY, &_dynScaleZ, &_dynScaleXYZ})
    PSDynamicAttributeHelper::replace(*slot, nullptr);
}

void PSScaleAffector::setDynScaleX(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynScaleX, attribute);
  _dynScaleXSet = true;
}

void PSScaleAffector::setDynScaleY(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynScaleY, attribute);
  _dynScaleYSet = true;
}

void PSScaleAffector::setDynScaleZ(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynScaleZ, attribute);
  _dynScaleZSet = true;
}

void PSScaleAffector::setDynScaleXYZ(PSDynamicAttribute* attribute) {
  PSDynamicAttributeHelper::replace(_dynScaleXYZ, attribute);
  _dynScaleXYZSet = true;
}

float PSScaleAffector::calculateScale(PSDynamicAttribute* attribute, const PSParticle3D* particle) const {
  // A null particle gets a rate of 0.
  if (particle == nullptr) return 0.0f;
  // With the flag on but no system, the particle's life fraction is used instead.
  PSParticleSystem3D* system = _sinceStartSystem ? getParticleSystem() : nullptr;
  const float x = system != nullptr ? system->getTimeElapsedSinceStart() : particle->timeFraction;
  return PSDynamicAttributeHelper::calculate(attribute, x, 0.0f);
}

void PSScaleAffector::affectParticle(PSParticle3D* particle, float deltaTime) {
  float width = 0.0f;
  float height = 0.0f;
  float depth = 0.0f;
  if (_dynScaleXYZSet) {
    // Only the XYZ path multiplies by the specialisation factor.
    const float ds =
        calculateScale(_dynScaleXYZ, particle) * deltaTime * calculateAffectSpecialisationFactor(particle);
    // Example: width 10, rate 4, deltaTime 0.5, factor 1, affector scale x 2 gives 10 + 4 * 0.5 *
    // 1 * 2 = 14.
    width = particle->width + ds * _affectorScale.x;
    height = particle->height + ds * _affectorScale.y;
    depth = particle->depth + ds * _affectorScale.z;
  } else {
    // An axis whose flag is off keeps 0 here, so setOwnDimensions leaves that dimension untouched.
    if (_dynScaleXSet) width = particle->width + calculateScale(_dynScaleX, particle) * deltaTime * _affectorScale.x;
    if (_dynScaleYSet) height = particle->height + calculateScale(_dynScaleY, particle) * deltaTime * _affectorScale.y;
    if (_dynScaleZSet) depth = particle->depth + calculateScale(_dynScaleZ, particle) * deltaTime * _affectorScale.z;
  }
  // A zero leaves the dimension as it is.
  particle->setOwnDimensions(width > 0.0f ? width : 0.0f, height > 0.0f ? height : 0.0f, depth > 0.0f ? depth : 0.0f);
}

void PSScaleAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* scale = dynamic_cast<PSScaleAffector*>(affector);
  // For another affector type, or a copy onto itself, only the base attributes are copied.
  if (scale == nullptr || scale == this) return;
  // Clones give each affector attributes of its own to release.
  scale->setDynScaleX(PSDynamicAttributeHelper::cloneOf(_dynScaleX));
  scale->setDynScaleY(PSDynamicAttributeHelper::cloneOf(_dynScaleY));
  scale->setDynScaleZ(PSDynamicAttributeHelper::cloneOf(_dynScaleZ));
  scale->setDynScaleXYZ(PSDynamicAttributeHelper::cloneOf(_dynScaleXYZ));
  // The setters above mark every axis as set, so the source's flags must be copied after them to
  // restore its real state.
  scale->_dynScaleXSet = _dynScaleXSet;
  scale->_dynScaleYSet = _dynScaleYSet;
  scale->_dynScaleZSet = _dynScaleZSet;
  scale->_dynScaleXYZSet = _dynScaleXYZSet;
  scale->_sinceStartSystem = _sinceStartSystem;
}

}  // namespace kite
