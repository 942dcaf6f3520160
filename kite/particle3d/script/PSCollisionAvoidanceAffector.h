#pragma once
// Holds the radius within which particles would avoid each other; it
// changes no particle.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSCollisionAvoidanceAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "CollisionAvoidance";

  // Autoreleased.
  static PSCollisionAvoidanceAffector* create();

  void affectParticle(PSParticle3D* /*particle*/, float /*deltaTime*/) override {}
  void copyAttributesTo(PSAffector* affector) override;

  void setAvoidanceRadius(float radius) { _avoidanceRadius = radius; }
  float getAvoidanceRadius() const { return _avoidanceRadius; }

 private:
  PSCollisionAvoidanceAffector() = default;

  float _avoidanceRadius = 100.0f;
};

}  // namespace kite
