#include "particle3d/script/PSLineAffector.h"

#include <cmath>
#include <new>

#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

namespace ps_line_affector {

// What is left of `time` after whole steps are taken off until it no longer
// exceeds `step`. A step that is not positive would never get there: the
// time starts again from 0. So does a time that is not finite; a huge
// count of steps is taken off in one go.
float remainderAfterSteps(float time, float step) {
  if (!(step > 0.0f) || !std::isfinite(time)) return 0.0f;
  if (time / step > 1024.0f) return std::fmod(time, step);
  while (time > step) time -= step;
  return time;
}

}  // namespace ps_line_affector

PSLineAffector* PSLineAffector::create() {
  auto* affector = new (std::nothrow) PSLineAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSLineAffector::setMaxDeviation(float deviation) {
  _maxDeviation = deviation;
  _scaledMaxDeviation = deviation * _affectorScale.length();
}

void PSLineAffector::setDrift(float drift) {
  _drift = drift;
  _oneMinusDrift = 1.0f - drift;
}

void PSLineAffector::notifyRescaled(const Vec3& scale) { _scaledMaxDeviation = _maxDeviation * scale.length(); }

void PSLineAffector::rotateWithTechnique(Vec3& point) const {
  if (PSParticleSystem3D* system = getParticleSystem()) system->applyRotationOffset(point);
}

void PSLineAffector::preUpdateAffector(float deltaTime) {
  PSParticleSystem3D* system = getParticleSystem();
  if (system != nullptr && system->getAliveParticleCount() > 0) {
    _timeSinceLastUpdate += deltaTime;
    if (_timeSinceLastUpdate > _timeStep) {
      _timeSinceLastUpdate = ps_line_affector::remainderAfterSteps(_timeSinceLastUpdate, _timeStep);
      _update = true;
    }
  }
  rotateWithTechnique(_end);
}

void PSLineAffector::firstParticleUpdate(PSParticle3D* /*particle*/, float /*deltaTime*/) { _first = true; }

void PSLineAffector::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  rotateWithTechnique(particle->initialPosition);
  if (_update && PSEmitter::randomUnit() > 0.5f && !_first) {
    const float rx = 2.0f * PSEmitter::randomUnit() - 1.0f;
    const float ry = 2.0f * PSEmitter::randomUnit() - 1.0f;
    const float rz = 2.0f * PSEmitter::randomUnit() - 1.0f;
    Vec3 perpendicular;
    Vec3::cross(_end, Vec3(rx, ry, rz), &perpendicular);
    perpendicular.normalize();
    const Vec3 target = particle->initialPosition + perpendicular * (_scaledMaxDeviation * PSEmitter::randomUnit());
    particle->position = target * _drift + particle->position * _oneMinusDrift;
    rotateWithTechnique(particle->position);
  }
  _first = false;
}

void PSLineAffector::postUpdateAffector(float /*deltaTime*/) { _update = false; }

void PSLineAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* line = dynamic_cast<PSLineAffector*>(affector);
  if (line == nullptr || line == this) return;
  line->_maxDeviation = _maxDeviation;
  line->_scaledMaxDeviation = _maxDeviation * line->_affectorScale.length();
  line->_end = _end;
  line->_timeStep = _timeStep;
  line->_drift = _drift;
  line->_oneMinusDrift = _oneMinusDrift;
}

}  // namespace kite
