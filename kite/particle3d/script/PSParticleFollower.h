#pragma once
// Makes each particle trail the one processed just before it in the same
// pass: a particle further than the minimum distance (and nearer than the
// maximum), both scaled by a third of the scale's sum, is pulled onto the
// sphere of the minimum distance around the previous one.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSParticleFollower : public PSAffector {
 public:
  static constexpr const char* TYPE = "ParticleFollower";
  // Just below the largest float.
  static constexpr float DEFAULT_MAX_DISTANCE = 0x1.FFFFDCp+127f;

  // Autoreleased.
  static PSParticleFollower* create();

  void firstParticleUpdate(PSParticle3D* particle, float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setMinDistance(float distance) { _minDistance = distance; }
  float getMinDistance() const { return _minDistance; }
  void setMaxDistance(float distance) { _maxDistance = distance; }
  float getMaxDistance() const { return _maxDistance; }

 private:
  PSParticleFollower() = default;

  float _minDistance = 10.0f;
  float _maxDistance = DEFAULT_MAX_DISTANCE;
  Vec3 _positionPreviousParticle;
  bool _first = false;
};

}  // namespace kite
