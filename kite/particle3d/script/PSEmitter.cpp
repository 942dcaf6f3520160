/*
 * Emits particles for a particle system. calculateRequestedParticles turns the emission-rate
 * attribute into a whole count per frame and cycles the emitter between enabled periods of a drawn
 * duration and disabled periods of a drawn repeat delay. initParticleForEmission fills each new
 * particle's position, direction, speed, orientation, mass, color, texture index, lifetime and
 * size from fixed values, random ranges and dynamic attributes. Attributes are evaluated at the
 * owning system's time since start, or 0 without a system. Each slot holds its attribute's only
 * count, released on replacement or destruction.
 */
#include "particle3d/script/PSEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/RandomHelper.h"
#include "math/Mat4.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

// Uses the C library generator rather than the shared engine, so seeding only the engine does not
// make spread angles or orientation blends repeatable.
float PSEmitter::randomUnit() { return static_cast<float>(std::rand()) * 4.656612873077393e-10f; }

// Draws from the shared engine, so color and texture-index draws follow its seed.
float PSEmitter::engineUnit() { return static_cast<float>(RandomHelper::getEngine()()) * 2.3283064365386963e-10f; }

// Every slot starts with a fixed attribute. Duration, repeat delay and dimension slots are read
// only once their Set flags are raised, which their setters or copyAttributesTo do.
PSEmitter::PSEmitter()
    : _dynAngle(new PSDynamicAttributeFixed(20.0f)),
      _dynEmissionRate(new PSDynamicAttributeFixed(10.0f)),
      _dynTotalTimeToLive(new PSDynamicAttributeFixed(3.0f)),
      _dynParticleMass(new PSDynamicAttributeFixed(1.0f)),
      _dynVelocity(new PSDynamicAttributeFixed(100.0f)),
      _dynDuration(new PSDynamicAttributeFixed(0.0f)),
      _dynRepeatDelay(new PSDynamicAttributeFixed(0.0f)),
      _dynParticleAllDimensions(new PSDynamicAttributeFixed(0.0f)),
      _dynParticleWidth(new PSDynamicAttributeFixed(0.0f)),
      _dynParticleHeight(new PSDynamicAttributeFixed(0.0f)),
      _dynParticleDepth(new PSDynamicAttributeFixed(0.0f)) {}

PSEmitter::~PSEmitter() {
  for (PSDynamicAttribute** slot :
       {&_dynAngle, &_dynEmissionRate, &_dynTotalTimeToLive, &_dynParticleMass, &_dynVelocity, &_dynDuration,
        &_dynRepeatDelay, &_dynParticleAllDimensions, &_dynParticleWidth, &_dynParticleHeight, &_dynParticleDepth})
    PSDynamicAttributeHelper::replace(*slot, nullptr);
}

// A static cast, so _particleSystem must be a PSParticleSystem3D or null.
PSParticleSystem3D* PSEmitter::getParticleSystem() const { return static_cast<PSParticleSystem3D*>(_particleSystem); }

float PSEmitter::systemTime() const {
  PSParticleSystem3D* system = getParticleSystem();
  // Without a system, every attribute is evaluated at x = 0.
  return system != nullptr ? system->getTimeElapsedSinceStart() : 0.0f;
}

void PSEmitter::systemRotation(Mat4* rotation) const {
  PSParticleSystem3D* system = getParticleSystem();
  Mat4::createRotation(system != nullptr ? system->getDerivedOrientation() : Quaternion(), rotation);
}

// Emission state.

unsigned int PSEmitter::calculateRequestedParticles(float deltaTime) {
  unsigned int count = 0;
  if (_isEnabled) {
    if (_dynEmissionRate != nullptr) {
      // A negative rate emits nothing; it must not turn into a huge count.
      const float rate = std::max(0.0f, _dynEmissionRate->getValue(systemTime()));
      float requested = 0.0f;
      if (!_forceEmission) {
        // Fractions carry over between frames. At rate 10 and deltaTime 0.016, _remainder grows by
        // 0.16 per call, so the 7th call reaches 1.12, emits 1 and keeps 0.12.
        _remainder = std::max(0.0f, _remainder + rate * deltaTime);
        requested = std::trunc(_remainder);
      } else if (!_forceEmissionExecuted) {
        // Forced emission releases trunc(rate) once, so rate 10.7 gives 10, and then nothing until
        // the executed flag is cleared again.
        requested = std::trunc(rate);
        _forceEmissionExecuted = true;
      }
      // In forced mode this can drive _remainder negative. The clamp in the accumulation above
      // brings it back to zero if forcing is later off.
      _remainder -= requested;
      constexpr double kMostParticles = std::numeric_limits<unsigned int>::max();
      // A huge rate saturates at the unsigned maximum instead of overflowing the conversion.
      count = static_cast<unsigned int>(std::min(static_cast<double>(requested), kMostParticles));
    }
    if (_dynDurationSet) {
      _durationRemain -= deltaTime;
      // Disabling draws the repeat delay through startPeriod, so the off period begins on this
      // same frame.
      if (_durationRemain <= 0.0f) setEnabled(false);
    }
  } else if (_repeatDelaySet) {
    _repeatDelayRemain -= deltaTime;
    if (_repeatDelayRemain <= 0.0f) setEnabled(true);
  }
  return count;
}

void PSEmitter::setEnabled(bool enabled) {
  _isEnabled = enabled;
  // Only the first call records the state that notifyStart restores on every later start.
  if (!_originEnabledSet) {
    _originEnabled = enabled;
    _originEnabledSet = true;
  }
  startPeriod(enabled);
}

void PSEmitter::startPeriod(bool enabled) {
  if (enabled) {
    if (_dynDurationSet) {
      // A null slot gives 0. A duration of 0 or less leaves the countdown non-positive, so the
      // next update emits once more and then disables the emitter.
      _durationRemain = PSDynamicAttributeHelper::calculate(_dynDuration, systemTime());
      if (_durationRemain > 0.0f) {
        _isEnabled = true;
        _repeatDelayRemain = 0.0f;
      }
    }
  } else if (_repeatDelaySet) {
    // Each disabled period draws a fresh delay, so a random or curved delay can differ from period
    // to period.
    _repeatDelayRemain = PSDynamicAttributeHelper::calculate(_dynRepeatDelay, systemTime());
  }
}

void PSEmitter::setForceEmission(bool forceEmission) {
  _forceEmission = forceEmission;
  // Recording the original too makes notifyStart restore this choice.
  _originalForceEmission = forceEmission;
  _forceEmissionExecuted = false;
  _originalForceEmissionExecuted = false;
}

void PSEmitter::notifyStart() {
  _forceEmission = _originalForceEmission;
  _forceEmissionExecuted = _originalForceEmissionExecuted;
  // The carried fraction and both countdowns are cleared before setEnabled, so startPeriod draws
  // fresh values for the restored state.
  _remainder = 0.0f;
  _durationRemain = 0.0f;
  _repeatDelayRemain = 0.0f;
  setEnabled(_originEnabled);
}

void PSEmitter::unPrepare() {
  // Keeps the current setting as the one to restore and clears both executed flags, so the next
  // start fires the forced burst again.
  _originalForceEmission = _forceEmission;
  _forceEmissionExecuted = false;
  _originalForceEmissionExecuted = false;
}

void PSEmitter::prepare() {
  PSParticleSystem3D* system = getParticleSystem();
  // The lookup runs only until it succeeds. A name with no match leaves _emitsEntity null, and the
  // lookup is retried on the next prepare.
  if (_emitsEntity == nullptr && system != nullptr) {
    if (_emitsType == EMITS_TECHNIQUE_PARTICLE) {
      if (PSParticleSystem3D* parent = system->getParentParticleSystem()) {
        for (Node* child : parent->getChildren()) {
          auto* technique = dynamic_cast<PSParticleSystem3D*>(child);
          // The first child technique with the name wins.
          if (technique == nullptr || technique->getName() != _emitsName) continue;
          technique->setMarkedForEmission(true);
          _emitsEntity = technique;
          break;
        }
      }
    } else if (_emitsType == EMITS_EMITTER_PARTICLE) {
      if (PSEmitter* emitter = system->getEmitter(_emitsName)) {
        // Marking the target emitter makes its getDerivedPosition return its raw _position.
        emitter->setMarkedForEmission(true);
        _emitsEntity = emitter;
      }
    }
  }
  // Seeds _latestPosition, so the first postUpdateEmitter difference measures movement since
  // prepare.
  _latestPosition = getDerivedPosition();
}

void PSEmitter::postUpdateEmitter(float /*deltaTime*/) {
  const Vec3 derived = getDerivedPosition();
  // The difference is the emitter's movement over one update.
  _latestPositionDiff = derived - _latestPosition;
  _latestPosition = derived;
}

const Vec3& PSEmitter::getDerivedPosition() {
  PSParticleSystem3D* system = getParticleSystem();
  // A marked emitter, or one without a system, uses _position unscaled and unrotated.
  if (_isMarkedForEmission || system == nullptr) {
    _derivedPosition = _position;
    return _derivedPosition;
  }
  Mat4 rotation;
  systemRotation(&rotation);
  // Scale applies per axis before rotation. _position (1,2,0) with scale (2,2,2) becomes (2,4,0),
  // which is then rotated by the system orientation and offset by the system position.
  const Vec3 scaled(_position.x * _emitterScale.x, _position.y * _emitterScale.y, _position.z * _emitterScale.z);
  _derivedPosition = system->getDerivedPosition() + rotation * scaled;
  return _derivedPosition;
}

// Directions.

Vec3 PSEmitter::perpendicular(const Vec3& v) {
  Vec3 result;
  Vec3::cross(v, Vec3(1.0f, 0.0f, 0.0f), &result);
  // When v is nearly parallel to x, the cross product is near zero, so the y axis is used instead.
  // For v = (1,0,0) the second cross gives (0,0,1).
  if (result.lengthSquared() < 1e-12f) Vec3::cross(v, Vec3(0.0f, 1.0f, 0.0f), &result);
  result.normalize();
  return result;
}

Vec3 PSEmitter::randomDeviant(const Vec3& v, float angle, const Vec3& up) {
  Vec3 w = up.isZero() ? perpendicular(v) : up;
  const double spin = static_cast<double>(std::rand()) * 4.656612873077393e-10 * 3.141592653589793 * 2.0;
  // Spins w around v by a random amount, so the deviation points in a random direction around v.
  // When w is perpendicular to v, the second rotation tilts v by exactly `angle`.
  w = Quaternion(v.getNormalized(), static_cast<float>(spin)) * w;
  return Quaternion(w.getNormalized(), angle) * v;
}

float PSEmitter::spreadAngle() const {
  float angle = PSDynamicAttributeHelper::calculate(_dynAngle, systemTime()) * 0.017453292f;
  // A fixed angle acts as a maximum, scaled by a fresh random fraction per particle. Random,
  // curved and oscillating angles are used as evaluated.
  if (_dynAngle != nullptr && _dynAngle->getType() == DAT_FIXED) angle *= randomUnit();
  return angle;
}

void PSEmitter::setParticleDirection(const Vec3& direction) {
  _originalParticleDirection = direction;
  _particleDirection = direction.getNormalized();
  // Gives randomDeviant an axis perpendicular to the normalized direction to spin.
  _upVector = perpendicular(_particleDirection);
}

void PSEmitter::setParticleOrientationRangeStart(const Quaternion& orientation) {
  _particleOrientationRangeStart = orientation;
  // Setting either end enables the range, and the other end keeps its earlier value until it is
  // set. No method here clears the flag.
  _particleOrientationRangeSet = true;
}

void PSEmitter::setParticleOrientationRangeEnd(const Quaternion& orientation) {
  _particleOrientationRangeEnd = orientation;
  _particleOrientationRangeSet = true;
}

void PSEmitter::setParticleColorRangeStart(const Vec4& color) {
  _particleColorRangeStart = color;
  _particleColorRangeSet = true;
}

void PSEmitter::setParticleColorRangeEnd(const Vec4& color) {
  _particleColorRangeEnd = color;
  _particleColorRangeSet = true;
}

void PSEmitter::setParticleTextureCoordsRangeStart(uint16_t index) {
  _particleTextureCoordsRangeStart = index;
  _particleTextureCoordsRangeSet = true;
}

void PSEmitter::setParticleTextureCoordsRangeEnd(uint16_t index) {
  _particleTextureCoordsRangeEnd = index;
  _particleTextureCoordsRangeSet = true;
}

// Dynamic attributes.

void PSEmitter::setDynEmissionRate(PSDynamicAttribute* a) { PSDynamicAttributeHelper::replace(_dynEmissionRate, a); }
void PSEmitter::setDynTotalTimeToLive(PSDynamicAttribute* a) { PSDynamicAttributeHelper::replace(_dynTotalTimeToLive, a); }
void PSEmitter::setDynParticleMass(PSDynamicAttribute* a) { PSDynamicAttributeHelper::replace(_dynParticleMass, a); }
void PSEmitter::setDynVelocity(PSDynamicAttribute* a) { PSDynamicAttributeHelper::replace(_dynVelocity, a); }
void PSEmitter::setDynAngle(PSDynamicAttribute* a) { PSDynamicAttributeHelper::replace(_dynAngle, a); }

void PSEmitter::setDynParticleAllDimensions(PSDynamicAttribute* a) {
  PSDynamicAttributeHelper::replace(_dynParticleAllDimensions, a);
  _dynParticleAllDimensionsSet = true;
}

void PSEmitter::setDynParticleWidth(PSDynamicAttribute* a) {
  PSDynamicAttributeHelper::replace(_dynParticleWidth, a);
  _dynParticleWidthSet = true;
}

void PSEmitter::setDynParticleHeight(PSDynamicAttribute* a) {
  PSDynamicAttributeHelper::replace(_dynParticleHeight, a);
  _dynParticleHeightSet = true;
}

void PSEmitter::setDynParticleDepth(PSDynamicAttribute* a) {
  PSDynamicAttributeHelper::replace(_dynParticleDepth, a);
  _dynParticleDepthSet = true;
}

void PSEmitter::setDynDuration(PSDynamicAttribute* a) {
  PSDynamicAttributeHelper::replace(_dynDuration, a);
  _dynDurationSet = true;
  startPeriod(_isEnabled);
}

void PSEmitter::setDynRepeatDelay(PSDynamicAttribute* a) {
  PSDynamicAttributeHelper::replace(_dynRepeatDelay, a);
  _repeatDelaySet = true;
  startPeriod(_isEnabled);
}

// Particle set-up.

void PSEmitter::initParticleForEmission(PSParticle3D* particle) {
  particle->parentEmitter = this;
  initParticlePosition(particle);
  // Direction must come before velocity, which scales it.
  initParticleDirection(particle);
  initParticleVelocity(particle);
  initParticleOrientation(particle);
  initParticleMass(particle);
  initParticleColor(particle);
  initParticleTextureCoords(particle);
  const float timeToLive = initParticleTimeToLive();
  particle->timeToLive = timeToLive;
  particle->totalTimeToLive = timeToLive;
  initParticleDimensions(particle);
}

void PSEmitter::initParticlePosition(PSParticle3D* particle) {
  particle->position = getDerivedPosition();
  particle->initialPosition = particle->position;
  particle->latestPosition = particle->position;
}

void PSEmitter::initParticleDirection(PSParticle3D* particle) {
  const float angle = spreadAngle();
  // A zero angle, for example from a null slot, keeps the emitter direction exactly.
  particle->direction = angle != 0.0f ? randomDeviant(_particleDirection, angle, _upVector) : _particleDirection;
  particle->initialDirection = particle->direction;
  particle->initialDirectionLength = particle->direction.length();
}

void PSEmitter::initParticleVelocity(PSParticle3D* particle) {
  // Rotations keep the direction at unit length, so its length becomes the speed. A null slot
  // gives speed 1.
  const float speed = PSDynamicAttributeHelper::calculate(_dynVelocity, systemTime(), 1.0f);
  particle->direction *= speed;
  particle->initialVelocity = speed;
  particle->initialScaledDirectionLength = particle->direction.length();
}

void PSEmitter::initParticleOrientation(PSParticle3D* particle) {
  if (_particleOrientationRangeSet) {
    // A plain lerp between the two ends, weighted by the C library generator.
    Quaternion::lerp(_particleOrientationRangeStart, _particleOrientationRangeEnd, randomUnit(),
                     &particle->orientation);
  } else {
    particle->orientation = _particleOrientation;
  }
  particle->initialOrientation = particle->orientation;
}

void PSEmitter::initParticleMass(PSParticle3D* particle) {
  // A null slot gives mass 1.
  particle->mass = PSDynamicAttributeHelper::calculate(_dynParticleMass, systemTime(), 1.0f);
}

void PSEmitter::initParticleColor(PSParticle3D* particle) {
  if (_particleColorRangeSet) {
    const float starts[4] = {_particleColorRangeStart.x, _particleColorRangeStart.y, _particleColorRangeStart.z,
                             _particleColorRangeStart.w};
    const float ends[4] = {_particleColorRangeEnd.x, _particleColorRangeEnd.y, _particleColorRangeEnd.z,
                           _particleColorRangeEnd.w};
    float drawn[4];
    for (int i = 0; i < 4; ++i) {
      const float lo = starts[i];
      const float hi = ends[i];
      // Each channel draws separately between its two ends in either order. Start 0.2 and end 0.8
      // with a draw of 0.5 give 0.5, whichever end is which.
      drawn[i] = lo < hi ? lo + (hi - lo) * engineUnit() : hi + (lo - hi) * engineUnit();
    }
    particle->color = Vec4(drawn[0], drawn[1], drawn[2], drawn[3]);
  } else {
    particle->color = _particleColor;
  }
  particle->initialColor = particle->color;
}

void PSEmitter::initParticleTextureCoords(PSParticle3D* particle) {
  if (_particleTextureCoordsRangeSet) {
    const float start = _particleTextureCoordsRangeStart;
    // Adding 0.999 lets truncation reach the end index. Start 2 and end 5 give span 3.999, so
    // draws below 1 land from 2.0 up to under 5.999 and truncate to 2 to 5.
    const float span = _particleTextureCoordsRangeEnd + 0.999f - start;
    particle->textureCoordsCurrent = static_cast<uint16_t>(std::trunc(start + span * engineUnit()));
  } else {
    particle->textureCoordsCurrent = _particleTextureCoords;
  }
}

float PSEmitter::initParticleTimeToLive() {
  // A null slot gives a lifetime of 0.
  return PSDynamicAttributeHelper::calculate(_dynTotalTimeToLive, systemTime());
}

void PSEmitter::initParticleDimensions(PSParticle3D* particle) {
  const float time = systemTime();
  const Vec3& scale = _emitterScale;
  // All-dimensions wins over the per-axis attributes, and unset axes become 0. Emitter scale
  // applies in every branch. With no flag set and no system, the particle keeps its dimensions.
  if (_dynParticleAllDimensionsSet) {
    const float size = PSDynamicAttributeHelper::calculate(_dynParticleAllDimensions, time);
    particle->setOwnDimensions(size * scale.x, size * scale.y, size * scale.z);
  } else if (_dynParticleWidthSet || _dynParticleHeightSet || _dynParticleDepthSet) {
    const float width = _dynParticleWidthSet ? PSDynamicAttributeHelper::calculate(_dynParticleWidth, time) : 0.0f;
    const float height = _dynParticleHeightSet ? PSDynamicAttributeHelper::calculate(_dynParticleHeight, time) : 0.0f;
    const float depth = _dynParticleDepthSet ? PSDynamicAttributeHelper::calculate(_dynParticleDepth, time) : 0.0f;
    particle->setOwnDimensions(width * scale.x, height * scale.y, depth * scale.z);
  } else if (PSParticleSystem3D* system = getParticleSystem()) {
    particle->width = system->getDefaultWidth() * scale.x;
    particle->height = system->getDefaultHeight() * scale.y;
    particle->depth = system->getDefaultDepth() * scale.z;
    particle->calculateBoundingSphereRadius();
  }
}

// Copies.

void PSEmitter::copyAttributesTo(PSEmitter* emitter) {
  // Null and self are skipped. The target's emitted entity is cleared so its own prepare looks the
  // target up again.
  if (emitter == nullptr || emitter == this) return;
  emitter->_name = _name;
  emitter->_emitterType = _emitterType;
  emitter->_emitsName = _emitsName;
  emitter->_emitsType = _emitsType;
  emitter->_emitsEntity = nullptr;
  emitter->_position = _position;
  emitter->_isEnabled = _isEnabled;
  emitter->_originEnabled = _originEnabled;
  emitter->_originEnabledSet = _originEnabledSet;
  emitter->_particleDirection = _particleDirection;
  emitter->_originalParticleDirection = _originalParticleDirection;
  emitter->_particleOrientation = _particleOrientation;
  emitter->_particleOrientationRangeStart = _particleOrientationRangeStart;
  emitter->_particleOrientationRangeEnd = _particleOrientationRangeEnd;
  emitter->_particleOrientationRangeSet = _particleOrientationRangeSet;
  emitter->_isMarkedForEmission = _isMarkedForEmission;
  // Both emitters then refer to the same system.
  emitter->_particleSystem = _particleSystem;
  emitter->_autoDirection = _autoDirection;
  emitter->_keepLocal = _keepLocal;
  emitter->_emitterScale = _emitterScale;
  emitter->_particleColor = _particleColor;
  emitter->_particleColorRangeStart = _particleColorRangeStart;
  emitter->_particleColorRangeEnd = _particleColorRangeEnd;
  emitter->_particleColorRangeSet = _particleColorRangeSet;
  emitter->_particleTextureCoords = _particleTextureCoords;
  emitter->_particleTextureCoordsRangeStart = _particleTextureCoordsRangeStart;
  emitter->_particleTextureCoordsRangeEnd = _particleTextureCoordsRangeEnd;
  emitter->_particleTextureCoordsRangeSet = _particleTextureCoordsRangeSet;
  // Goes through the setter, which clears the copy's executed flags, so the copy fires its forced
  // burst anew.
  emitter->setForceEmission(_forceEmission);
  emitter->_dynDurationSet = _dynDurationSet;
  emitter->_repeatDelaySet = _repeatDelaySet;
  emitter->_dynParticleAllDimensionsSet = _dynParticleAllDimensionsSet;
  emitter->_dynParticleWidthSet = _dynParticleWidthSet;
  emitter->_dynParticleHeightSet = _dynParticleHeightSet;
  emitter->_dynParticleDepthSet = _dynParticleDepthSet;
  // Each attribute is cloned, so the two emitters never share one or release it twice.
  emitter->setDynEmissionRate(PSDynamicAttributeHelper::cloneOf(_dynEmissionRate));
  emitter->setDynTotalTimeToLive(PSDynamicAttributeHelper::cloneOf(_dynTotalTimeToLive));
  emitter->setDynVelocity(PSDynamicAttributeHelper::cloneOf(_dynVelocity));
  emitter->setDynParticleMass(PSDynamicAttributeHelper::cloneOf(_dynParticleMass));
  emitter->setDynAngle(PSDynamicAttributeHelper::cloneOf(_dynAngle));
  // These setters also call startPeriod with the copied _isEnabled, which draws fresh countdowns
  // in the copy. Slots whose flags are unset keep the target's own attributes.
  if (_dynDurationSet) emitter->setDynDuration(PSDynamicAttributeHelper::cloneOf(_dynDuration));
  if (_repeatDelaySet) emitter->setDynRepeatDelay(PSDynamicAttributeHelper::cloneOf(_dynRepeatDelay));
  if (_dynParticleAllDimensionsSet) {
    emitter->setDynParticleAllDimensions(PSDynamicAttributeHelper::cloneOf(_dynParticleAllDimensions));
  }
  if (_dynParticleWidthSet) emitter->setDynParticleWidth(PSDynamicAttributeHelper::cloneOf(_dynParticleWidth));
  if (_dynParticleHeightSet) emitter->setDynParticleHeight(PSDynamicAttributeHelper::cloneOf(_dynParticleHeight));
  if (_dynParticleDepthSet) emitter->setDynParticleDepth(PSDynamicAttributeHelper::cloneOf(_dynParticleDepth));
}

}  // namespace kite
