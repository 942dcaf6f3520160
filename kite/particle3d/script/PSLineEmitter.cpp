/*
 * Places each new particle on the segment from the emitter's derived position to that position
 * plus the scaled end. Without a positive scaled increment range, the point is random along the
 * segment. With one, each particle steps a random amount further out; once a step reaches the
 * length, no more particles are requested until notifyStart resets the walk. A positive deviation
 * pushes particles sideways along a random perpendicular, which also becomes their direction when
 * auto direction is on. The setters and notifyRescaled keep the scaled fields in step.
 */
#include "particle3d/script/PSLineEmitter.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

namespace ps_line_emitter {

// A component-wise product, so the end is scaled per axis, while the other lengths use the length
// of the scale vector.
Vec3 multiplied(const Vec3& a, const Vec3& b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

}  // namespace ps_line_emitter

PSLineEmitter* PSLineEmitter::create() {
  auto* emitter = new (std::nothrow) PSLineEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

void PSLineEmitter::notifyStart() {
  PSEmitter::notifyStart();
  _increment = 0.0f;
  _incrementsLeft = true;
  _first = true;
}

void PSLineEmitter::notifyRescaled(const Vec3& scale) {
  PSEmitter::notifyRescaled(scale);
  const float k = scale.length();
  _scaledEnd = ps_line_emitter::multiplied(_end, scale);
  _scaledMaxDeviation = k * _maxDeviation;
  _scaledMinIncrement = k * _minIncrement;
  // Holds the scaled width of the range above the minimum, not the scaled maximum: a step is min +
  // width * random. Example: min 1, max 3 and a scale length of 2 give 2 + 4 * random, that is,
  // from 2 up to 6.
  _scaledMaxIncrement = k * (_maxIncrement - _minIncrement);
  _scaledLength = _scaledEnd.length();
}

unsigned int PSLineEmitter::calculateRequestedParticles(float deltaTime) {
  const unsigned int count = PSEmitter::calculateRequestedParticles(deltaTime);
  // Once the walk has reached the end, emission stops; random placement, with no increment, never
  // stops.
  if (_scaledMaxIncrement > 0.0f && !_incrementsLeft) return 0;
  return count;
}

PSEmitter* PSLineEmitter::clone() {
  PSLineEmitter* copy = create();
  copyAttributesTo(copy);
  return copy;
}

void PSLineEmitter::copyAttributesTo(PSEmitter* emitter) {
  PSEmitter::copyAttributesTo(emitter);
  auto* line = dynamic_cast<PSLineEmitter*>(emitter);
  if (line == nullptr || line == this) return;
  line->setEnd(_end);
  line->_length = _length;
  line->setMaxDeviation(_maxDeviation);
  line->setMinIncrement(_minIncrement);
  line->setMaxIncrement(_maxIncrement);
}

void PSLineEmitter::setEnd(const Vec3& end) {
  _end = end;
  _scaledEnd = ps_line_emitter::multiplied(end, _emitterScale);
  _length = end.length();
}

void PSLineEmitter::setMaxIncrement(float maxIncrement) {
  _maxIncrement = maxIncrement;
  _scaledMaxIncrement = maxIncrement * _emitterScale.length();
}

void PSLineEmitter::setMinIncrement(float minIncrement) {
  _minIncrement = minIncrement;
  _scaledMinIncrement = minIncrement * _emitterScale.length();
}

void PSLineEmitter::setMaxDeviation(float maxDeviation) {
  _maxDeviation = maxDeviation;
  _scaledMaxDeviation = maxDeviation * _emitterScale.length();
}

void PSLineEmitter::initParticlePosition(PSParticle3D* particle) {
  // A fresh perpendicular is drawn per particle only when it is needed; it is crossed with the
  // unscaled end.
  if (_autoDirection || (_scaledMaxDeviation > 0.0f && !_first)) {
    const Vec3 random(2.0f * randomUnit() - 1.0f, 2.0f * randomUnit() - 1.0f, 2.0f * randomUnit() - 1.0f);
    Vec3::cross(_end, random, &_perpendicular);
    _perpendicular.normalize();
  }
  float fraction = 0.0f;
  if (_scaledMaxIncrement <= 0.0f) {
    fraction = randomUnit();
  } else if (!_first) {
    _increment += _scaledMinIncrement + _scaledMaxIncrement * randomUnit();
    // Example: a scaled length of 10 and steps of 4 give 4, 8, then 12; at 12 the flag clears and
    // the fraction is 1.2.
    if (_increment >= _scaledLength) _incrementsLeft = false;
    // A line of no length has nowhere to step to: its particles stay at the
    // emitter instead of at an undefined point.
    fraction = _scaledLength > 0.0f ? _increment / _scaledLength : 0.0f;
  }
  const Vec3& derived = getDerivedPosition();
  const Vec3 point = derived + _scaledEnd * fraction;
  // The first particle after a start sits at the emitter itself; once the walk has reached the
  // end, no deviation is applied.
  if (_scaledMaxDeviation > 0.0f && _incrementsLeft) {
    if (_first) {
      particle->position = derived;
      particle->initialPosition = derived;
    } else {
      particle->initialPosition = point;
      particle->position = point + _perpendicular * (_scaledMaxDeviation * randomUnit());
    }
  } else {
    particle->position = point;
    particle->initialPosition = point;
  }
  _first = false;
}

void PSLineEmitter::initParticleDirection(PSParticle3D* particle) {
  if (!_autoDirection) {
    PSEmitter::initParticleDirection(particle);
    return;
  }
  const float angle = spreadAngle();
  // A zero spread angle gives the perpendicular itself.
  particle->direction = angle != 0.0f ? randomDeviant(_perpendicular, angle, _upVector) : _perpendicular;
  particle->initialDirection = particle->direction;
}

}  // namespace kite
