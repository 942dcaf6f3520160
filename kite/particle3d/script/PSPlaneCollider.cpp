/*
 * Keeps particles in front of a plane through the collider and lets them flow along the normal or
 * bounce off it. Point and box tests are used; box extents widen the test by half the particle's
 * size along the normal.
 */
#include "particle3d/script/PSPlaneCollider.h"

#include <cmath>
#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSPlaneCollider* PSPlaneCollider::create() {
  auto* collider = new (std::nothrow) PSPlaneCollider();
  if (collider != nullptr) collider->autorelease();
  return collider;
}

void PSPlaneCollider::setNormal(const Vec3& normal) {
  _normal = normal;
  _plane.redefine(normal, getDerivedPosition());
}

void PSPlaneCollider::notifyRescaled(const Vec3& /*scale*/) { _plane.redefine(_normal, getDerivedPosition()); }

float PSPlaneCollider::distanceOf(const PSParticle3D* particle, const Vec3& position) const {
  const float distance = _plane.getDistance(position);
  if (_intersectionType != IT_BOX) return distance;
  // The box corner furthest against the normal.
  const Vec3& n = _plane.normal;
  // With normal (0,1,0) and height 2, a particle whose centre is 1 above the plane already counts
  // as touching.
  return distance - 0.5f * (std::fabs(n.x) * particle->width + std::fabs(n.y) * particle->height +
                            std::fabs(n.z) * particle->depth);
}

void PSPlaneCollider::affectParticle(PSParticle3D* particle, float deltaTime) {
  _predictedPosition = predictedPosition(particle);
  // Other intersection types leave particles untouched, though the predicted position is still
  // stored.
  if (_intersectionType != IT_POINT && _intersectionType != IT_BOX) return;
  // A particle already behind the plane is moved back before colliding; one only headed there
  // collides in place.
  if (distanceOf(particle, particle->position) <= 0.0f) {
    moveBack(particle);
    collide(particle, deltaTime);
  } else if (distanceOf(particle, _predictedPosition) <= 0.0f) {
    collide(particle, deltaTime);
  }
}

void PSPlaneCollider::collide(PSParticle3D* particle, float deltaTime) const {
  const float speed = particle->direction.length();
  if (_collisionType == CT_FLOW) {
    // Flowing pushes the particle along the stored normal by its speed over this frame.
    particle->position += _normal * (speed * deltaTime);
  } else if (_collisionType == CT_BOUNCE) {
    // The mirror image of the unit direction in the plane.
    const Vec3 unit = particle->direction.getNormalized();
    const Vec3 against = -_normal;
    // With normal (0,1,0) and unit direction (0,-1,0) this gives (0,1,0); its length is then set
    // to speed times bouncyness.
    particle->direction = unit + against * (-2.0f * unit.dot(against));
    particle->direction *= speed * _bouncyness;
  }
  finishCollision(particle);
}

void PSPlaneCollider::copyAttributesTo(PSAffector* affector) {
  PSBaseCollider::copyAttributesTo(affector);
  auto* collider = dynamic_cast<PSPlaneCollider*>(affector);
  if (collider == nullptr || collider == this) return;
  collider->_normal = _normal;
  // The copy's plane passes through the copy's own position, not this collider's.
  collider->_plane.redefine(_normal, collider->getDerivedPosition());
}

}  // namespace kite
