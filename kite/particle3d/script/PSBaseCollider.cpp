/*
 * Implements the collider base: each frame it stores the step length scaled by the system's
 * velocity scale, and the subclasses use it to predict, undo and finish a collision.
 */
#include "particle3d/script/PSBaseCollider.h"

#include "3d/AABB.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite {

void PSBaseCollider::preUpdateAffector(float deltaTime) {
  PSParticleSystem3D* system = getParticleSystem();
  // Example: deltaTime 0.02 and a velocity scale of 1.5 give 0.03; without a system the scale is
  // 1.
  _velocityScale = deltaTime * (system != nullptr ? system->getScaleVelocity() : 1.0f);
}

void PSBaseCollider::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* collider = dynamic_cast<PSBaseCollider*>(affector);
  if (collider == nullptr || collider == this) return;
  collider->_friction = _friction;
  collider->_bouncyness = _bouncyness;
  collider->_intersectionType = _intersectionType;
  collider->_collisionType = _collisionType;
}

void PSBaseCollider::populateAlignedBox(AABB& box, const Vec3& position, float width, float height, float depth) {
  const Vec3 half(0.5f * width, 0.5f * height, 0.5f * depth);
  box.set(position - half, position + half);
}

void PSBaseCollider::calculateRotationSpeedAfterCollision(PSParticle3D* particle) const {
  if (particle->particleType != PSParticle3D::PT_VISUAL) return;
  // Example: friction 0.2 gives -0.8, so speeds fall to 80% and reverse, or keep their direction
  // when the sign is flipped.
  float factor = _friction - 1.0f;
  if (PSEmitter::randomUnit() > 0.5f) factor = -factor;
  particle->rotationSpeed *= factor;
  particle->zRotationSpeed *= factor;
}

Vec3 PSBaseCollider::predictedPosition(const PSParticle3D* particle) const {
  return particle->position + particle->direction * _velocityScale;
}

void PSBaseCollider::moveBack(PSParticle3D* particle) const {
  particle->position -= particle->direction * _velocityScale;
}

// Rotation is adjusted before the flag is set, and only for visual particles.
void PSBaseCollider::finishCollision(PSParticle3D* particle) const {
  calculateRotationSpeedAfterCollision(particle);
  particle->eventFlags |= PSParticle3D::PEF_COLLIDED;
}

}  // namespace kite
