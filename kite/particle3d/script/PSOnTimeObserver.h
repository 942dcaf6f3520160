#pragma once
// Fires by comparing a time with a threshold: each particle's age, or the
// technique's time since its start. Measured since the start, it also
// fires once per frame while the technique holds no particle, with a null
// particle.
#include <cstdint>

#include "particle3d/script/PSComparisonOperator.h"
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnTimeObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnTime";

  // Autoreleased.
  static PSOnTimeObserver* create();

  void preUpdateObserver(float deltaTime) override;
  bool observe(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSObserver* observer) override;

  void setThreshold(float threshold) { _threshold = threshold; }
  float getThreshold() const { return _threshold; }
  void setCompare(uint32_t comparison) { _compare = comparison; }
  uint32_t getCompare() const { return _compare; }
  void setSinceStartSystem(bool sinceStart) { _sinceStartSystem = sinceStart; }
  bool isSinceStartSystem() const { return _sinceStartSystem; }

 private:
  float _threshold = 0.0f;
  uint32_t _compare = CO_GREATER_THAN;
  bool _sinceStartSystem = false;
};

}  // namespace kite
