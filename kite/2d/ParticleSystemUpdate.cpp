// ParticleSystem's emission and per-frame simulation.
#include <algorithm>
#include <cmath>

#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystem.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

namespace kite {

namespace particle_update_detail {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// 2^-31: the float nearest to 1 / 2147483647.
constexpr float kRandomScale = 4.656612873077393e-10f;

// Clamps to 0..1: 1.3 gives 1 and -0.2 gives 0.
float clamp01(float value) { return std::min(std::max(value, 0.0f), 1.0f); }

}  // namespace particle_update_detail

// Scales the generator's integer by 2^-31, so 2^30 gives 0.5.
float ParticleSystem::random01() { return static_cast<float>(_random()) * particle_update_detail::kRandomScale; }

bool ParticleSystem::addParticle() {
  // Also refuses a count the records cannot hold (a total set above the
  // allocation through the base setter).
  if (_particleCount >= _totalParticles || _particleCount >= _allocatedParticles) return false;
  // Live records are the first _particleCount, so the new particle takes the first free slot.
  initParticle(&_particles[_particleCount]);
  ++_particleCount;
  return true;
}

// Each property is drawn around its base value, and each delta is the per-second change that
// reaches the end value when life runs out: alpha going from 1 to 0 over a life of 2 gives
// deltaColor.a = -0.5.
void ParticleSystem::initParticle(Particle* particle) {
  using particle_update_detail::clamp01;
  using particle_update_detail::kDegreesToRadians;
  Particle& p = *particle;
  p.timeToLive = std::max(0.0f, randomAround(_life, _lifeVar));

  p.pos.x = randomAround(_sourcePosition.x, _posVar.x);
  p.pos.y = randomAround(_sourcePosition.y, _posVar.y);

  Color4F start;
  start.r = clamp01(randomAround(_startColor.r, _startColorVar.r));
  start.g = clamp01(randomAround(_startColor.g, _startColorVar.g));
  start.b = clamp01(randomAround(_startColor.b, _startColorVar.b));
  start.a = clamp01(randomAround(_startColor.a, _startColorVar.a));
  Color4F end;
  end.r = clamp01(randomAround(_endColor.r, _endColorVar.r));
  end.g = clamp01(randomAround(_endColor.g, _endColorVar.g));
  end.b = clamp01(randomAround(_endColor.b, _endColorVar.b));
  end.a = clamp01(randomAround(_endColor.a, _endColorVar.a));
  p.color = start;
  p.deltaColor.r = (end.r - start.r) / p.timeToLive;
  p.deltaColor.g = (end.g - start.g) / p.timeToLive;
  p.deltaColor.b = (end.b - start.b) / p.timeToLive;
  p.deltaColor.a = (end.a - start.a) / p.timeToLive;

  const float startSize = std::max(0.0f, randomAround(_startSize, _startSizeVar));
  p.size = startSize;
  // The sentinel keeps the size constant and ignores the end size and its variance.
  if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
    p.deltaSize = 0.0f;
  } else {
    const float endSize = std::max(0.0f, randomAround(_endSize, _endSizeVar));
    p.deltaSize = (endSize - startSize) / p.timeToLive;
  }

  const float startSpin = randomAround(_startSpin, _startSpinVar);
  const float endSpin = randomAround(_endSpin, _endSpinVar);
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / p.timeToLive;

  // startPos records where the emitter was at birth, in world space for FREE and as _position for
  // RELATIVE; update measures the emitter's later movement from it.
  if (_positionType == PositionType::FREE) {
    p.startPos = convertToWorldSpace(Vec2::ZERO);
  } else if (_positionType == PositionType::RELATIVE) {
    p.startPos = _position;
  }

  const float a = randomAround(_angle, _angleVar) * kDegreesToRadians;
  if (_emitterMode == Mode::GRAVITY) {
    const float speed = randomAround(_speed, _speedVar);
    p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
    p.radialAccel = randomAround(_radialAccel, _radialAccelVar);
    p.tangentialAccel = randomAround(_tangentialAccel, _tangentialAccelVar);
    // Faces the direction of travel, negated because a positive rotation turns clockwise: a
    // direction of (0, 10) gives -90 degrees.
    if (_rotationIsDir) p.rotation = std::atan2(p.dir.y, p.dir.x) * -particle_update_detail::kRadiansToDegrees;
  } else {
    const float startRadius = randomAround(_startRadius, _startRadiusVar);
    const float endRadius = randomAround(_endRadius, _endRadiusVar);
    p.radius = startRadius;
    p.deltaRadius =
        _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0.0f : (endRadius - startRadius) / p.timeToLive;
    p.angle = a;
    // degreesPerSecond holds radians per second: the value is converted here and added to the
    // radian angle in stepParticle.
    p.degreesPerSecond = randomAround(_rotatePerSecond, _rotatePerSecondVar) * kDegreesToRadians;
  }
}

void ParticleSystem::resetSystem() {
  _isActive = true;
  _elapsed = 0.0f;
  // Zero life makes stepParticle fail, so the next update removes every live particle;
  // _emitCounter is kept.
  for (_particleIdx = 0; _particleIdx < _particleCount; ++_particleIdx) _particles[_particleIdx].timeToLive = 0.0f;
}

void ParticleSystem::stopSystem() {
  _isActive = false;
  // Only emission stops; live particles run out their lives.
  _elapsed = _duration;
  _emitCounter = 0.0f;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// With dt 0 nothing ages or moves, but every live quad is rewritten.
void ParticleSystem::updateWithNoTime() { update(0.0f); }

bool ParticleSystem::stepParticle(Particle& p, float dt) {
  p.timeToLive -= dt;
  if (!(p.timeToLive > 0.0f)) return false;
  const auto flip = static_cast<float>(_yCoordFlipped);
  if (_emitterMode == Mode::GRAVITY) {
    Vec2 radial;
    // Radial is the unit vector from the origin to the particle, and zero at the origin;
    // tangential is that vector turned a quarter counterclockwise: pos (3, 4) gives (0.6, 0.8) and
    // (-0.8, 0.6).
    if (p.pos.x != 0.0f || p.pos.y != 0.0f) {
      const float inverseLength = 1.0f / std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
      radial = Vec2(p.pos.x * inverseLength, p.pos.y * inverseLength);
    }
    const Vec2 tangential(-radial.y, radial.x);
    const float ax = radial.x * p.radialAccel + tangential.x * p.tangentialAccel + _gravity.x;
    const float ay = radial.y * p.radialAccel + tangential.y * p.tangentialAccel + _gravity.y;
    p.dir.x += ax * dt;
    p.dir.y += ay * dt;
    p.pos.x += p.dir.x * dt * flip;
    p.pos.y += p.dir.y * dt * flip;
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    // Radius mode places the particle opposite its angle: angle 0 and radius 10 give x = -10.
    p.pos.x = -std::cos(p.angle) * p.radius;
    p.pos.y = -std::sin(p.angle) * p.radius * flip;
  }
  p.color.r += p.deltaColor.r * dt;
  p.color.g += p.deltaColor.g * dt;
  p.color.b += p.deltaColor.b * dt;
  p.color.a += p.deltaColor.a * dt;
  // Size stops at 0; colours are not clamped here but by colorByte when the quad system writes
  // them.
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
  return true;
}

void ParticleSystem::update(float dt) {
  if (_isActive && _emissionRate != 0.0f) {
    const float rate = 1.0f / _emissionRate;
    // A full system banks no time.
    if (_particleCount < _totalParticles) _emitCounter += dt;
    // Emits as many particles as the banked time pays for: rate 0.1 with 0.35 banked emits three
    // and keeps 0.05, while exactly 0.1 waits, because the test is strict.
    while (_particleCount < _totalParticles && _emitCounter > rate) {
      if (!addParticle()) break;
      _emitCounter -= rate;
    }
    _elapsed += dt;
    // Stops once the elapsed time passes a finite duration.
    if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
  }

  // _particleIdx doubles as the loop index, which updateQuadWithParticle uses as the quad slot.
  _particleIdx = 0;
  Vec2 currentPosition;
  Mat4 worldToNode;
  Vec3 currentInNode;  // FREE: the same for every particle
  // The emitter's current position is computed once per frame, in world space and again in node
  // space for FREE.
  if (_positionType == PositionType::FREE) {
    currentPosition = convertToWorldSpace(Vec2::ZERO);
    worldToNode = getWorldToNodeTransform();
    currentInNode = Vec3(currentPosition.x, currentPosition.y, 0.0f);
    worldToNode.transformPoint(&currentInNode);
  } else if (_positionType == PositionType::RELATIVE) {
    currentPosition = _position;
  }

  while (_particleIdx < _particleCount) {
    Particle* p = &_particles[_particleIdx];
    if (stepParticle(*p, dt)) {
      Vec2 newPosition;
      if (_positionType == PositionType::FREE) {
        Vec3 start(p->startPos.x, p->startPos.y, 0.0f);
        worldToNode.transformPoint(&start);
        // Offsets the particle by how far the emitter has moved in node space since its birth, so
        // the particle stays where it was emitted: a 5-unit move in x turns pos.x 2 into -3.
        newPosition = Vec2(p->pos.x - (currentInNode.x - start.x), p->pos.y - (currentInNode.y - start.y));
      } else if (_positionType == PositionType::RELATIVE) {
        newPosition = p->pos - (currentPosition - p->startPos);
      } else {
        newPosition = p->pos;
      }
      // Batched quads live in the batch node's space.
      if (_batchNode != nullptr) newPosition += _position;
      updateQuadWithParticle(p, newPosition);
      ++_particleIdx;
      continue;
    }

    // Dead: the last live record takes its slot and is updated at this
    // index in this same pass.
    const uint32_t deadAtlasIndex = p->atlasIndex;
    if (_particleIdx != _particleCount - 1) *p = _particles[_particleCount - 1];
    if (_batchNode != nullptr) {
      // The dead particle's atlas index goes to the slot now past the end, so the next added
      // particle reuses that disabled quad.
      _batchNode->disableParticle(_atlasIndex + static_cast<int>(deadAtlasIndex));
      _particles[_particleCount - 1].atlasIndex = deadAtlasIndex;
    }
    --_particleCount;
    if (_particleCount == 0 && _isAutoRemoveOnFinish) {
      removeWhenFinished();
      return;  // this system may be gone
    }
  }
  _transformSystemDirty = false;
  // Invisible systems still simulate but skip the upload; batched ones have nothing to upload.
  if (_visible && _batchNode == nullptr) postStep();
}

void ParticleSystem::removeWhenFinished() {
  unscheduleUpdate();
  // Without a parent, the system is only unscheduled.
  if (_parent != nullptr) _parent->removeChild(this, true);
}

// The base hooks do nothing; the quad system overrides them to write and upload its quads.
void ParticleSystem::updateQuadWithParticle(Particle*, const Vec2&) {}

void ParticleSystem::postStep() {}

}  // namespace kite
