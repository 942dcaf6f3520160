#pragma once
// Emits from random points on a sphere around the emitter; with auto
// direction particles leave it outward.
#include "particle3d/script/PSEmitter.h"

namespace kite {

class PSSphereSurfaceEmitter : public PSEmitter {
 public:
  static constexpr const char* TYPE = "SphereSurface";

  // Autoreleased.
  static PSSphereSurfaceEmitter* create();

  PSEmitter* clone() override;
  void copyAttributesTo(PSEmitter* emitter) override;
  void initParticlePosition(PSParticle3D* particle) override;
  void initParticleDirection(PSParticle3D* particle) override;

  void setRadius(float radius) { _radius = radius; }
  float getRadius() const { return _radius; }

 private:
  float _radius = 10.0f;
  // The unit vector of the last particle.
  Vec3 _randomVector;
};

}  // namespace kite
