/*
 * Keeps a sphere centred on the collider's derived position each frame and tests each particle, as
 * a point or as its box, against the radius scaled by the mean affector scale. A particle already
 * on the wrong side is moved back and then made to collide; otherwise its predicted position is
 * tested, and a hit there collides without moving back. collide either pushes the particle onto
 * the surface or reflects its direction.
 */
#include "particle3d/script/PSSphereCollider.h"

#include <algorithm>
#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSSphereCollider* PSSphereCollider::create() {
  auto* collider = new (std::nothrow) PSSphereCollider();
  if (collider != nullptr) collider->autorelease();
  return collider;
}

void PSSphereCollider::setRadius(float radius) {
  _radius = radius;
  _sphere.radius = radius;
}

float PSSphereCollider::scaledRadius() const {
  // Radius times the mean scale: radius 2 with scale (1, 2, 3) gives about 4.
  return _radius * ((_affectorScale.x + _affectorScale.y + _affectorScale.z) * 0.3333f);
}

void PSSphereCollider::preUpdateAffector(float deltaTime) {
  PSBaseCollider::preUpdateAffector(deltaTime);
  _sphere.centre = getDerivedPosition();
}

bool PSSphereCollider::isOutside(const PSParticle3D* particle, const Vec3& offset, float distance, float radius) const {
  if (_intersectionType == IT_POINT) return distance > radius;
  // The point of the particle's box nearest to the centre.
  const Vec3 half(0.5f * particle->width, 0.5f * particle->height, 0.5f * particle->depth);
  const auto towardsCentre = [](float centre, float extent) {
    // Clamps 0 into [centre - extent, centre + extent]: offset 3 with half size 1 gives 2, while
    // offset 0.5 gives 0 because the box spans the centre on that axis.
    return std::max(centre - extent, std::min(0.0f, centre + extent));
  };
  const Vec3 nearest(towardsCentre(offset.x, half.x), towardsCentre(offset.y, half.y), towardsCentre(offset.z, half.z));
  return nearest.length() > radius;
}

void PSSphereCollider::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  _predictedPosition = predictedPosition(particle);
  if (_intersectionType != IT_POINT && _intersectionType != IT_BOX) return;
  const float radius = scaledRadius();
  const Vec3 offset = particle->position - _derivedPosition;
  const float distance = offset.length();
  // An inner collider keeps particles inside, so it reacts when the particle is outside; an outer
  // one reacts when the particle is inside.
  if (_innerCollision == isOutside(particle, offset, distance, radius)) {
    moveBack(particle);
    collide(particle, offset, distance, radius);
    return;
  }
  const Vec3 predictedOffset = _predictedPosition - _derivedPosition;
  const float predictedDistance = predictedOffset.length();
  if (_innerCollision == isOutside(particle, predictedOffset, predictedDistance, radius))
    collide(particle, predictedOffset, predictedDistance, radius);
}

void PSSphereCollider::collide(PSParticle3D* particle, const Vec3& offset, float distance, float radius) const {
  if (_collisionType == CT_FLOW) {
    // At the centre there is no way out to choose: the particle stays.
    if (distance > 0.0f) particle->position = _derivedPosition + offset * (radius / distance);
  } else if (_collisionType == CT_BOUNCE) {
    const float speed = particle->direction.length();
    const Vec3 unit = particle->direction.getNormalized();
    const Vec3 normal = offset.getNormalized();
    // Reflects the unit direction in the surface normal: (0,-1,0) against normal (0,1,0) becomes
    // (0,1,0), which is then scaled to the old speed times _bouncyness.
    particle->direction = unit - normal * (2.0f * unit.dot(normal));
    particle->direction *= speed * _bouncyness;
  }
  finishCollision(particle);
}

void PSSphereCollider::copyAttributesTo(PSAffector* affector) {
  PSBaseCollider::copyAttributesTo(affector);
  auto* collider = dynamic_cast<PSSphereCollider*>(affector);
  if (collider == nullptr || collider == this) return;
  collider->_radius = _radius;
  collider->_sphere = _sphere;
  collider->_innerCollision = _innerCollision;
}

}  // namespace kite
