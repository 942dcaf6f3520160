/*
 * Places particles on a circle around the emitter and can aim them outward. initParticlePosition
 * picks an angle, either at random or by a fixed step, and stores its cosine and sine.
 * initParticleDirection reuses those stored values, so it must follow the position call for the
 * same particle. setNormal derives the circle orientation that both calls use.
 */
#include "particle3d/script/PSCircleEmitter.h"

#include <cmath>
#include <new>

#include "base/RandomHelper.h"
#include "math/Mat4.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

PSCircleEmitter* PSCircleEmitter::create() {
  auto* emitter = new (std::nothrow) PSCircleEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

void PSCircleEmitter::notifyStart() {
  // Without the base reset a restarted circle would keep a finished
  // duration and a spent burst.
  PSEmitter::notifyStart();
  _circleAngle = _originalCircleAngle;
}

PSEmitter* PSCircleEmitter::clone() {
  PSCircleEmitter* copy = create();
  copyAttributesTo(copy);
  return copy;
}

void PSCircleEmitter::copyAttributesTo(PSEmitter* emitter) {
  PSEmitter::copyAttributesTo(emitter);
  auto* circle = dynamic_cast<PSCircleEmitter*>(emitter);
  if (circle == nullptr || circle == this) return;
  circle->_radius = _radius;
  circle->_circleAngle = _circleAngle;
  circle->_originalCircleAngle = _originalCircleAngle;
  circle->_step = _step;
  circle->_random = _random;
  circle->_orientation = _orientation;
  circle->_normal = _normal;
}

Quaternion PSCircleEmitter::rotationTo(const Vec3& from, const Vec3& to) {
  const Vec3 f = from.getNormalized();
  const Vec3 t = to.getNormalized();
  const float c = f.dot(t);
  // Parallel vectors need no turn; nearly opposite ones have no usable cross product, so a
  // half-turn about x is used instead.
  if (c >= 1.0f) return Quaternion();
  if (c < -0.999999f) return Quaternion(Vec3(1.0f, 0.0f, 0.0f), 3.14159265f);
  const float s = std::sqrt((1.0f + c) * 2.0f);
  Vec3 axis;
  Vec3::cross(f, t, &axis);
  // s is 2cos(θ/2) and the cross product has length sinθ, so the vector part becomes the unit axis
  // times sin(θ/2) and w becomes cos(θ/2); for example, y onto x gives (0, 0, -0.707, 0.707).
  Quaternion q(axis.x / s, axis.y / s, axis.z / s, s * 0.5f);
  q.normalize();
  return q;
}

void PSCircleEmitter::setNormal(const Vec3& normal) {
  // The circle is built in the x-z plane, whose normal is +y, so this turn lays it onto the given
  // normal.
  _orientation = rotationTo(Vec3(0.0f, 1.0f, 0.0f), normal);
  _normal = normal;
}

void PSCircleEmitter::initParticlePosition(PSParticle3D* particle) {
  float angle = 0.0f;
  if (_random) {
    std::mt19937& engine = RandomHelper::getEngine();
    const double a = engine();
    const double b = engine();
    // a + b·2^32 joins two 32-bit draws into one 64-bit value, and scaling by 2^-64 and then by 2π
    // makes it an angle from 0 up to 2π.
    angle = static_cast<float>((a + b * 4294967296.0) * 5.421010862427522e-20 * 6.283185307179586);
  } else {
    // The step is added before use, so the first angle after a start is the start angle plus one
    // step; for example, 6.2 plus 0.1 wraps to about 0.017.
    _circleAngle += _step;
    if (static_cast<double>(_circleAngle) > 6.283185307179586)
      _circleAngle = static_cast<float>(_circleAngle - 6.283185307179586);
    angle = _circleAngle;
  }
  _x = std::cos(angle);
  _z = std::sin(angle);

  PSParticleSystem3D* system = getParticleSystem();
  const Quaternion turn = (system != nullptr ? system->getDerivedOrientation() : Quaternion()) * _orientation;
  Mat4 rotation;
  Mat4::createRotation(turn, &rotation);
  const Vec3 local(_x * _radius * _emitterScale.x, 0.0f, _z * _radius * _emitterScale.z);
  particle->position = getDerivedPosition() + rotation * local;
  particle->initialPosition = particle->position;
}

void PSCircleEmitter::initParticleDirection(PSParticle3D* particle) {
  if (!_autoDirection) {
    PSEmitter::initParticleDirection(particle);
    return;
  }
  const float angle = spreadAngle();
  const Vec3 outward = _orientation * Vec3(_x, 0.0f, _z);
  // Zero spread aims the particle exactly outward; otherwise the direction is deviated at random
  // within the spread.
  if (angle == 0.0f) {
    particle->direction = outward;
  } else {
    particle->direction = randomDeviant(outward, angle, _upVector);
    particle->initialDirection = particle->direction;
  }
}

}  // namespace kite
