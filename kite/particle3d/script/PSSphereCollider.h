#pragma once
// Keeps particles outside (or, with inner collision, inside) a sphere
// centred on the affector. The test radius follows the affector scale as
// radius × (sum of the scale's components) × 0.3333.
//
// A particle tested as a box collides by whether its box overlaps the
// sphere, the way the box collider treats boxes; the response still works
// from the particle's centre.
#include "particle3d/script/PSBaseCollider.h"
#include "particle3d/script/PSSphere.h"

namespace kite {

class PSSphereCollider : public PSBaseCollider {
 public:
  static constexpr const char* TYPE = "SphereCollider";

  // Autoreleased.
  static PSSphereCollider* create();

  // Centres the sphere on the affector for this frame.
  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // Also the radius of the sphere.
  void setRadius(float radius);
  float getRadius() const { return _radius; }
  void setInnerCollision(bool inner) { _innerCollision = inner; }
  bool isInnerCollision() const { return _innerCollision; }
  const PSSphere& getSphere() const { return _sphere; }
  float scaledRadius() const;

 private:
  PSSphereCollider() = default;

  // Whether the particle placed at `offset` from the centre lies outside.
  bool isOutside(const PSParticle3D* particle, const Vec3& offset, float distance, float radius) const;
  void collide(PSParticle3D* particle, const Vec3& offset, float distance, float radius) const;

  float _radius = 100.0f;
  PSSphere _sphere;
  Vec3 _predictedPosition;
  bool _innerCollision = false;
};

}  // namespace kite
