#pragma once
// Keeps particles on the side of a plane its normal points to. The plane
// passes through the affector and is placed only when the normal is set or
// the technique is rescaled; it does not follow the technique in between.
//
// A particle tested as a box collides when the corner of its box deepest
// behind the plane is on or behind it.
#include "particle3d/script/PSBaseCollider.h"
#include "particle3d/script/PSPlane.h"

namespace kite {

class PSPlaneCollider : public PSBaseCollider {
 public:
  static constexpr const char* TYPE = "PlaneCollider";

  // Autoreleased.
  static PSPlaneCollider* create();

  // Places the plane again; the scale itself is not kept.
  void notifyRescaled(const Vec3& scale) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // Stores the normal and places the plane through the affector.
  void setNormal(const Vec3& normal);
  const Vec3& getNormal() const { return _normal; }
  const PSPlane& getPlane() const { return _plane; }

 private:
  PSPlaneCollider() = default;

  // The plane distance of the particle placed at `position`.
  float distanceOf(const PSParticle3D* particle, const Vec3& position) const;
  void collide(PSParticle3D* particle, float deltaTime) const;

  Vec3 _normal;
  Vec3 _predictedPosition;
  PSPlane _plane;
};

}  // namespace kite
