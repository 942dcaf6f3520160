#pragma once
// Emits along a line from the emitter to the emitter plus `end`: at random
// points, or stepping outward by random increments until the end is passed
// (then nothing until the next start), optionally pushed sideways by a
// random deviation. Lengths are scaled by the length of the system's scale
// vector.
#include "particle3d/script/PSEmitter.h"

namespace kite {

class PSLineEmitter : public PSEmitter {
 public:
  static constexpr const char* TYPE = "Line";

  // Autoreleased.
  static PSLineEmitter* create();

  void notifyStart() override;
  void notifyRescaled(const Vec3& scale) override;
  unsigned int calculateRequestedParticles(float deltaTime) override;
  PSEmitter* clone() override;
  void copyAttributesTo(PSEmitter* emitter) override;
  void initParticlePosition(PSParticle3D* particle) override;
  void initParticleDirection(PSParticle3D* particle) override;

  void setEnd(const Vec3& end);
  const Vec3& getEnd() const { return _end; }
  void setMaxIncrement(float maxIncrement);
  void setMinIncrement(float minIncrement);
  void setMaxDeviation(float maxDeviation);
  float getMaxIncrement() const { return _maxIncrement; }
  float getMinIncrement() const { return _minIncrement; }
  float getMaxDeviation() const { return _maxDeviation; }

 private:
  Vec3 _end;
  Vec3 _perpendicular;
  float _maxDeviation = 0.0f;
  float _minIncrement = 0.0f;
  float _maxIncrement = 0.0f;
  float _increment = 0.0f;
  float _length = 0.0f;
  bool _incrementsLeft = true;
  bool _first = true;
  Vec3 _scaledEnd;
  float _scaledMaxDeviation = 0.0f;
  float _scaledMinIncrement = 0.0f;
  float _scaledMaxIncrement = 0.0f;
  float _scaledLength = 0.0f;
};

}  // namespace kite
