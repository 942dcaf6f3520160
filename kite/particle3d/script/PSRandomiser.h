#pragma once
// Jitters particles: on each step frame it adds a random offset of up to
// the maximum deviation per axis to every particle's direction (so it
// wanders) or to its position (so it shakes; frozen particles stay put).
// Time only passes while the technique has live particles; the first frame
// is always a step frame, and with the default step of 0 so is every frame.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSRandomiser : public PSAffector {
 public:
  static constexpr const char* TYPE = "Randomiser";

  // Autoreleased.
  static PSRandomiser* create();

  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void postUpdateAffector(float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setMaxDeviationX(float deviation) { _maxDeviationX = deviation; }
  float getMaxDeviationX() const { return _maxDeviationX; }
  void setMaxDeviationY(float deviation) { _maxDeviationY = deviation; }
  float getMaxDeviationY() const { return _maxDeviationY; }
  void setMaxDeviationZ(float deviation) { _maxDeviationZ = deviation; }
  float getMaxDeviationZ() const { return _maxDeviationZ; }
  // Also starts the time since the last step at the step, so the first
  // frame with particles is a step frame.
  void setTimeStep(float timeStep);
  float getTimeStep() const { return _timeStep; }
  float getTimeSinceLastUpdate() const { return _timeSinceLastUpdate; }
  void setRandomDirection(bool randomDirection) { _randomDirection = randomDirection; }
  bool isRandomDirection() const { return _randomDirection; }
  bool isUpdate() const { return _update; }

 private:
  PSRandomiser() = default;

  float _maxDeviationX = 0.0f;
  float _maxDeviationY = 0.0f;
  float _maxDeviationZ = 0.0f;
  float _timeSinceLastUpdate = 0.0f;
  float _timeStep = 0.0f;
  bool _randomDirection = true;
  bool _update = true;
};

}  // namespace kite
