#pragma once
// Speeds particles up or slows them down along their direction; with stop
// at flip, a step that would turn a component of the direction around is
// skipped.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSDynamicAttribute;

class PSScaleVelocityAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "ScaleVelocity";

  // Autoreleased.
  static PSScaleVelocityAffector* create();
  ~PSScaleVelocityAffector() override;

  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // Takes ownership and releases the attribute it replaces.
  void setDynScaleVelocity(PSDynamicAttribute* attribute);
  PSDynamicAttribute* getDynScaleVelocity() const { return _dynScaleVelocity; }
  void setSinceStartSystem(bool sinceStartSystem) { _sinceStartSystem = sinceStartSystem; }
  bool isSinceStartSystem() const { return _sinceStartSystem; }
  void setStopAtFlip(bool stopAtFlip) { _stopAtFlip = stopAtFlip; }
  bool isStopAtFlip() const { return _stopAtFlip; }

 private:
  PSScaleVelocityAffector();

  PSDynamicAttribute* _dynScaleVelocity;
  bool _sinceStartSystem = false;
  bool _stopAtFlip = false;
};

}  // namespace kite
