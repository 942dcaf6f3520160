#pragma once
// Spins each particle's orientation about an axis: the affector's own, or
// a random one each particle is given at emission.
#include "math/Quaternion.h"
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSDynamicAttribute;

class PSGeometryRotator : public PSAffector {
 public:
  static constexpr const char* TYPE = "GeometryRotator";

  // Autoreleased.
  static PSGeometryRotator* create();
  ~PSGeometryRotator() override;

  void initParticleForEmission(PSParticle3D* particle) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setUseOwnRotationSpeed(bool useOwn) { _useOwnRotationSpeed = useOwn; }
  bool isUseOwnRotationSpeed() const { return _useOwnRotationSpeed; }
  // Takes ownership and releases the attribute it replaces.
  void setRotationSpeed(PSDynamicAttribute* attribute);
  PSDynamicAttribute* getRotationSpeed() const { return _dynRotationSpeed; }
  void setRotationAxis(const Vec3& axis);
  const Vec3& getRotationAxis() const { return _rotationAxis; }
  bool isRotationAxisSet() const { return _rotationAxisSet; }

 private:
  PSGeometryRotator();

  float _scaledRotationSpeed = 0.0f;
  bool _useOwnRotationSpeed = false;
  PSDynamicAttribute* _dynRotationSpeed;
  Quaternion _rotation;
  Vec3 _rotationAxis;
  bool _rotationAxisSet = false;
};

}  // namespace kite
