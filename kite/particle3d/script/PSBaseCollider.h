#pragma once
// Shared by the plane, box, sphere and inter-particle colliders: how hard a
// collision bounces or drags, whether a particle is tested as a point or as
// its box, and what a collision does. Never created by itself.
//
// A collided particle has its direction changed by the type, its rotation
// speeds by the friction, and its collided event flag set.
#include <cstdint>

#include "particle3d/script/PSAffector.h"

namespace kite {

class AABB;

class PSBaseCollider : public PSAffector {
 public:
  enum IntersectionType : uint32_t { IT_POINT = 0, IT_BOX = 1 };
  enum CollisionType : uint32_t { CT_NONE = 0, CT_BOUNCE = 1, CT_FLOW = 2 };

  // The length of time of this frame's particle step.
  void preUpdateAffector(float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setFriction(float friction) { _friction = friction; }
  float getFriction() const { return _friction; }
  void setBouncyness(float bouncyness) { _bouncyness = bouncyness; }
  float getBouncyness() const { return _bouncyness; }
  void setIntersectionType(uint32_t type) { _intersectionType = type; }
  uint32_t getIntersectionType() const { return _intersectionType; }
  void setCollisionType(uint32_t type) { _collisionType = type; }
  uint32_t getCollisionType() const { return _collisionType; }
  float getVelocityScale() const { return _velocityScale; }

  // The box of size (width, height, depth) centred on `position`.
  static void populateAlignedBox(AABB& box, const Vec3& position, float width, float height, float depth);
  // Visual particles spin on at ±(friction − 1) times their speeds, the
  // sign drawn at random.
  void calculateRotationSpeedAfterCollision(PSParticle3D* particle) const;

 protected:
  // Where the particle will be after its next step.
  Vec3 predictedPosition(const PSParticle3D* particle) const;
  // Takes the particle back by one step.
  void moveBack(PSParticle3D* particle) const;
  // What every collision ends with, after the type changed the direction.
  void finishCollision(PSParticle3D* particle) const;

  float _friction = 0.0f;
  float _bouncyness = 1.0f;
  uint32_t _intersectionType = IT_POINT;
  uint32_t _collisionType = CT_BOUNCE;
  float _velocityScale = 1.0f;
};

}  // namespace kite
