#pragma once
// Holds the radius within which particles would match their velocities; it
// changes no particle.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSVelocityMatchingAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "VelocityMatching";

  // Autoreleased.
  static PSVelocityMatchingAffector* create();

  void affectParticle(PSParticle3D* /*particle*/, float /*deltaTime*/) override {}
  void copyAttributesTo(PSAffector* affector) override;

  void setRadius(float radius) { _radius = radius; }
  float getRadius() const { return _radius; }

 private:
  PSVelocityMatchingAffector() = default;

  float _radius = 100.0f;
};

}  // namespace kite
