#pragma once
// Grows or shrinks particles: all three dimensions at one rate, or each
// axis at its own. A step that would take a dimension to 0 or below is
// skipped, so a shrinking particle stops at its last positive size.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSDynamicAttribute;

class PSScaleAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "Scale";

  // Autoreleased.
  static PSScaleAffector* create();
  ~PSScaleAffector() override;

  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // Each takes ownership, releases the attribute it replaces and marks the
  // axis as scaled.
  void setDynScaleX(PSDynamicAttribute* attribute);
  void setDynScaleY(PSDynamicAttribute* attribute);
  void setDynScaleZ(PSDynamicAttribute* attribute);
  void setDynScaleXYZ(PSDynamicAttribute* attribute);
  PSDynamicAttribute* getDynScaleX() const { return _dynScaleX; }
  PSDynamicAttribute* getDynScaleY() const { return _dynScaleY; }
  PSDynamicAttribute* getDynScaleZ() const { return _dynScaleZ; }
  PSDynamicAttribute* getDynScaleXYZ() const { return _dynScaleXYZ; }
  bool isScaleXSet() const { return _dynScaleXSet; }
  bool isScaleYSet() const { return _dynScaleYSet; }
  bool isScaleZSet() const { return _dynScaleZSet; }
  bool isScaleXYZSet() const { return _dynScaleXYZSet; }
  void setSinceStartSystem(bool sinceStartSystem) { _sinceStartSystem = sinceStartSystem; }
  bool isSinceStartSystem() const { return _sinceStartSystem; }

 private:
  PSScaleAffector();
  // The attribute's rate for the particle: over the technique's running
  // time or over the particle's life.
  float calculateScale(PSDynamicAttribute* attribute, const PSParticle3D* particle) const;

  PSDynamicAttribute* _dynScaleX;
  PSDynamicAttribute* _dynScaleY;
  PSDynamicAttribute* _dynScaleZ;
  PSDynamicAttribute* _dynScaleXYZ;
  bool _dynScaleXSet = false;
  bool _dynScaleYSet = false;
  bool _dynScaleZSet = false;
  bool _dynScaleXYZSet = false;
  bool _sinceStartSystem = false;
};

}  // namespace kite
