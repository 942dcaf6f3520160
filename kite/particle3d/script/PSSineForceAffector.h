#pragma once
// A force that swells and fades along a sine of its own running angle;
// each period may take a new frequency between a minimum and a maximum.
#include "particle3d/script/PSBaseForceAffector.h"

namespace kite {

class PSSineForceAffector : public PSBaseForceAffector {
 public:
  static constexpr const char* TYPE = "SineForce";

  // Autoreleased.
  static PSSineForceAffector* create();

  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  // Also the frequency when it exceeds the maximum.
  void setFrequencyMin(float frequency);
  // Also the current frequency.
  void setFrequencyMax(float frequency);
  float getFrequencyMin() const { return _frequencyMin; }
  float getFrequencyMax() const { return _frequencyMax; }
  float getFrequency() const { return _frequency; }
  float getAngle() const { return _angle; }

 private:
  // Past a full turn, so the first frame starts a new period.
  float _angle = 361.0f;
  float _frequencyMin = 1.0f;
  float _frequencyMax = 1.0f;
  float _frequency = 1.0f;
};

}  // namespace kite
