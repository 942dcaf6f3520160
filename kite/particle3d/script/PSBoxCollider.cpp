/*
 * Keeps particles on one side of an axis-aligned box. preUpdateAffector places and sizes the box
 * and its six face bounds for the frame. affectParticle then tests each particle's current and
 * predicted positions against the box. collide redirects the particle along the axis of the
 * nearest face, which it finds from the bounds the last preUpdateAffector stored.
 */
#include "particle3d/script/PSBoxCollider.h"

#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSBoxCollider* PSBoxCollider::create() {
  auto* collider = new (std::nothrow) PSBoxCollider();
  if (collider != nullptr) collider->autorelease();
  return collider;
}

void PSBoxCollider::preUpdateAffector(float deltaTime) {
  PSBaseCollider::preUpdateAffector(deltaTime);
  const float width = _affectorScale.x * _width;
  const float height = _affectorScale.y * _height;
  const float depth = _affectorScale.z * _depth;
  const Vec3& centre = getDerivedPosition();
  populateAlignedBox(_box, centre, width, height, depth);
  // These bounds feed nearestFace; for example, width 100, scale x 2 and centre x 10 give xmin -90
  // and xmax 110.
  _xmin = centre.x - 0.5f * width;
  _xmax = centre.x + 0.5f * width;
  _ymin = centre.y - 0.5f * height;
  _ymax = centre.y + 0.5f * height;
  _zmin = centre.z - 0.5f * depth;
  _zmax = centre.z + 0.5f * depth;
}

bool PSBoxCollider::touches(const PSParticle3D* particle, const Vec3& position) const {
  // Point mode tests the position alone; otherwise the particle's own width, height and depth form
  // a box that must overlap this one.
  if (_intersectionType == IT_POINT) return _box.containPoint(position);
  AABB particleBox;
  populateAlignedBox(particleBox, position, particle->width, particle->height, particle->depth);
  return _box.intersects(particleBox);
}

void PSBoxCollider::affectParticle(PSParticle3D* particle, float /*deltaTime*/) {
  _predictedPosition = predictedPosition(particle);
  if (_intersectionType != IT_POINT && _intersectionType != IT_BOX) return;
  // A plain collider collides when the particle touches the box, an inner one when the particle is
  // outside it; a particle already across is moved back first, while one only predicted to cross
  // is just redirected.
  if (_innerCollision != touches(particle, particle->position)) {
    moveBack(particle);
    collide(particle);
  } else if (_innerCollision != touches(particle, _predictedPosition)) {
    collide(particle);
  }
}

int PSBoxCollider::nearestFace(const Vec3& position) const {
  const float distances[6] = {position.x - _xmin, _xmax - position.x, position.y - _ymin,
                              _ymax - position.y, position.z - _zmin, _zmax - position.z};
  for (int face = 0; face < 6; ++face) {
    bool smallest = true;
    // A face wins only if no other distance is smaller, so ties go to the lower index; NaN
    // distances fail every test and leave -1.
    for (float other : distances) smallest = smallest && other >= distances[face];
    if (smallest) return face;
  }
  return -1;
}

void PSBoxCollider::collide(PSParticle3D* particle) const {
  const int face = nearestFace(particle->position);
  float* component = nullptr;
  if (face >= 0) {
    float* axes[3] = {&particle->direction.x, &particle->direction.y, &particle->direction.z};
    // Faces come in pairs that share an axis: 0 and 1 give x, 2 and 3 give y, 4 and 5 give z.
    component = axes[face / 2];
  }
  if (_collisionType == CT_FLOW) {
    if (component != nullptr) *component = 0.0f;
    particle->direction *= -_friction;
  } else if (_collisionType == CT_BOUNCE) {
    if (component != nullptr) *component = -*component;
    particle->direction *= _bouncyness;
  }
  finishCollision(particle);
}

void PSBoxCollider::copyAttributesTo(PSAffector* affector) {
  PSBaseCollider::copyAttributesTo(affector);
  auto* collider = dynamic_cast<PSBoxCollider*>(affector);
  // Another type, or the collider itself, gets only the base attributes; the bounds and box are
  // not copied, since preUpdateAffector derives them.
  if (collider == nullptr || collider == this) return;
  collider->_width = _width;
  collider->_height = _height;
  collider->_depth = _depth;
  collider->_innerCollision = _innerCollision;
}

}  // namespace kite
