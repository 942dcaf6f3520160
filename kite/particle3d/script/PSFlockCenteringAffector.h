#pragma once
// Draws each particle towards the centre of the particles of the previous
// frame (towards the affector when that frame had none), at a rate
// proportional to its distance.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSFlockCenteringAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "FlockCentering";

  // Autoreleased.
  static PSFlockCenteringAffector* create();

  // Takes last frame's sum as the centre and starts a new sum.
  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  const Vec3& getAverage() const { return _average; }

 private:
  PSFlockCenteringAffector() = default;

  Vec3 _sum;
  Vec3 _average;
  float _count = 0.0f;
};

}  // namespace kite
