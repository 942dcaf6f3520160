#pragma once
// Turns particles, their directions and orientations about an axis through
// the affector, at a speed over the technique's running time.
#include "math/Quaternion.h"
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSDynamicAttribute;

class PSVortexAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "Vortex";

  // Autoreleased.
  static PSVortexAffector* create();
  ~PSVortexAffector() override;

  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setRotationVector(const Vec3& axis) { _rotationVector = axis; }
  const Vec3& getRotationVector() const { return _rotationVector; }
  // Takes ownership and releases the attribute it replaces.
  void setRotationSpeed(PSDynamicAttribute* attribute);
  PSDynamicAttribute* getRotationSpeed() const { return _dynRotationSpeed; }

 private:
  PSVortexAffector();

  Vec3 _rotationVector;
  Quaternion _rotation;
  PSDynamicAttribute* _dynRotationSpeed;
};

}  // namespace kite
