#pragma once
// Makes particles wander about the line through their start point: on the
// frames of each time step, with even chance, a particle moves the fraction
// `drift` of the way towards a random point on a disc perpendicular to
// `end` around where it was emitted. The first particle of each pass is
// never moved. Start points, `end` and moved positions turn with the
// technique.
#include "particle3d/script/PSAffector.h"

namespace kite {

class PSLineAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "Line";

  // Autoreleased.
  static PSLineAffector* create();

  // Scales the deviation by the length of the scale, which is not kept.
  void notifyRescaled(const Vec3& scale) override;
  void preUpdateAffector(float deltaTime) override;
  void firstParticleUpdate(PSParticle3D* particle, float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void postUpdateAffector(float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setMaxDeviation(float deviation);
  float getMaxDeviation() const { return _maxDeviation; }
  float getScaledMaxDeviation() const { return _scaledMaxDeviation; }
  void setEnd(const Vec3& end) { _end = end; }
  const Vec3& getEnd() const { return _end; }
  void setTimeStep(float timeStep) { _timeStep = timeStep; }
  float getTimeStep() const { return _timeStep; }
  void setDrift(float drift);
  float getDrift() const { return _drift; }
  float getTimeSinceLastUpdate() const { return _timeSinceLastUpdate; }
  // Whether this frame is a step frame.
  bool isUpdate() const { return _update; }

 private:
  PSLineAffector() = default;

  // Turns the point with the technique since its previous frame.
  void rotateWithTechnique(Vec3& point) const;

  float _maxDeviation = 1.0f;
  float _scaledMaxDeviation = 1.0f;
  Vec3 _end;
  float _timeSinceLastUpdate = 0.0f;
  float _timeStep = 0.1f;
  float _drift = 0.0f;
  float _oneMinusDrift = 1.0f;
  bool _update = true;
  bool _first = true;
};

}  // namespace kite
