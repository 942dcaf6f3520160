/*
 * Places each new particle on a sphere of _radius around the emitter. The sphere is stretched per
 * axis by the emitter scale and turned by the system rotation. With auto direction the particle
 * then leaves along the same random unit vector, stored in _randomVector. For that reason
 * initParticlePosition must run before initParticleDirection for each particle.
 */
#include "particle3d/script/PSSphereSurfaceEmitter.h"

#include <new>

#include "math/Mat4.h"
#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSSphereSurfaceEmitter* PSSphereSurfaceEmitter::create() {
  auto* emitter = new (std::nothrow) PSSphereSurfaceEmitter();
  if (emitter != nullptr) emitter->autorelease();
  return emitter;
}

PSEmitter* PSSphereSurfaceEmitter::clone() {
  PSSphereSurfaceEmitter* copy = create();
  copyAttributesTo(copy);
  return copy;
}

void PSSphereSurfaceEmitter::copyAttributesTo(PSEmitter* emitter) {
  PSEmitter::copyAttributesTo(emitter);
  auto* sphere = dynamic_cast<PSSphereSurfaceEmitter*>(emitter);
  // Copying onto itself or onto another emitter type leaves the radius untouched.
  if (sphere != nullptr && sphere != this) sphere->_radius = _radius;
}

void PSSphereSurfaceEmitter::initParticlePosition(PSParticle3D* particle) {
  // Each component is drawn in -1 to 1 and the vector is then normalised to unit length before
  // scaling.
  _randomVector = Vec3(2.0f * randomUnit() - 1.0f, 2.0f * randomUnit() - 1.0f, 2.0f * randomUnit() - 1.0f);
  _randomVector.normalize();
  const Vec3& scale = _emitterScale;
  const Vec3 local =
      Vec3(_randomVector.x * scale.x, _randomVector.y * scale.y, _randomVector.z * scale.z) * _radius;
  Mat4 rotation;
  systemRotation(&rotation);
  particle->position = getDerivedPosition() + rotation * local;
  particle->initialPosition = particle->position;
}

void PSSphereSurfaceEmitter::initParticleDirection(PSParticle3D* particle) {
  if (!_autoDirection) {
    PSEmitter::initParticleDirection(particle);
    return;
  }
  const float angle = spreadAngle();
  // A zero spread angle sends the particle straight outward from the centre.
  particle->direction = angle != 0.0f ? randomDeviant(_randomVector, angle, _upVector) : _randomVector;
  particle->initialDirection = particle->direction;
}

}  // namespace kite
