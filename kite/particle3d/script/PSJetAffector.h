#pragma once
// Accelerates particles along their own motion (along their first
// direction when at rest), at a rate over each particle's life.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSDynamicAttribute;

class PSJetAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "Jet";

  // Autoreleased.
  static PSJetAffector* create();
  ~PSJetAffector() override;

  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // Takes ownership and releases the attribute it replaces.
  void setDynAcceleration(PSDynamicAttribute* attribute);
  PSDynamicAttribute* getDynAcceleration() const { return _dynAcceleration; }

 private:
  PSJetAffector();

  float _scaled = 0.0f;
  PSDynamicAttribute* _dynAcceleration;
};

}  // namespace kite
