#pragma once
// Carries particles along the shape of a spline over their life, from
// wherever they were emitted: each frame a particle moves by the spline's
// change over the frame's share of its life, scaled by the affector scale.
#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSSimpleSpline.h"

namespace kite {

class PSPathFollower : public PSAffector {
 public:
  static constexpr const char* TYPE = "PathFollower";

  // Autoreleased.
  static PSPathFollower* create();

  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void addPoint(const Vec3& point) { _spline.addPoint(point); }
  const PSSimpleSpline& getSpline() const { return _spline; }

 private:
  PSPathFollower() = default;

  PSSimpleSpline _spline;
};

}  // namespace kite
