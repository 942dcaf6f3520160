/*
 * Advances a running angle once per frame in preUpdateAffector and caches the force scaled by the
 * angle's sine and by the frame time; affectParticle then applies that cached vector to each
 * particle it is given. Frequencies come from the setters and from a new pick at each full turn.
 */
#include "particle3d/script/PSSineForceAffector.h"

#include <cmath>
#include <new>

#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSSineForceAffector* PSSineForceAffector::create() {
  auto* affector = new (std::nothrow) PSSineForceAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSSineForceAffector::setFrequencyMin(float frequency) {
  _frequencyMin = frequency;
  if (_frequencyMax < frequency) _frequency = frequency;
}

void PSSineForceAffector::setFrequencyMax(float frequency) {
  _frequencyMax = frequency;
  _frequency = frequency;
}

void PSSineForceAffector::preUpdateAffector(float deltaTime) {
  // The angle is in radians: frequency 2 and a frame of 0.5 add 1. The sine uses the angle before
  // any wrap, and the wrap restarts at 0 rather than keeping the overshoot.
  _angle += _frequency * deltaTime;
  const float sine = static_cast<float>(std::sin(static_cast<double>(_angle)));
  _scaledVector = (_forceVector * deltaTime) * sine;
  if (static_cast<double>(_angle) > 6.283185307179586) {
    _angle = 0.0f;
    if (_frequencyMin != _frequencyMax) {
      _frequency = _frequencyMin + (_frequencyMax - _frequencyMin) * PSEmitter::engineUnit();
    }
  }
}

void PSSineForceAffector::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  if (_forceApplication == FA_ADD) {
    particle->direction += _scaledVector;
  } else {
    particle->direction = (particle->direction + _forceVector) * 0.5f;
  }
}

void PSSineForceAffector::copyAttributesTo(PSAffector* affector) {
  PSBaseForceAffector::copyAttributesTo(affector);
  auto* sine = dynamic_cast<PSSineForceAffector*>(affector);
  if (sine == nullptr || sine == this) return;
  sine->_angle = _angle;
  sine->_frequencyMin = _frequencyMin;
  sine->_frequencyMax = _frequencyMax;
  sine->_frequency = _frequency;
}

}  // namespace kite
