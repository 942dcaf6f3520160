#pragma once
// Turns each particle's texture: a start angle at emission, then a speed
// per second; past one full turn the angle is brought back by one turn.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSDynamicAttribute;

class PSTextureRotator : public PSAffector {
 public:
  static constexpr const char* TYPE = "TextureRotator";

  // Autoreleased.
  static PSTextureRotator* create();
  ~PSTextureRotator() override;

  void initParticleForEmission(PSParticle3D* particle) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setUseOwnRotationSpeed(bool useOwn) { _useOwnRotationSpeed = useOwn; }
  bool isUseOwnRotationSpeed() const { return _useOwnRotationSpeed; }
  // Each takes ownership and releases the attribute it replaces.
  void setRotation(PSDynamicAttribute* attribute);
  void setRotationSpeed(PSDynamicAttribute* attribute);
  PSDynamicAttribute* getRotation() const { return _dynRotation; }
  PSDynamicAttribute* getRotationSpeed() const { return _dynRotationSpeed; }

 private:
  PSTextureRotator();

  bool _useOwnRotationSpeed = false;
  float _scaledRotationSpeed = 0.0f;
  float _twoPiRad = 6.2831855f;
  PSDynamicAttribute* _dynRotation;
  PSDynamicAttribute* _dynRotationSpeed;
};

}  // namespace kite
