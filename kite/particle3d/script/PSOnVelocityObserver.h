#pragma once
// Fires for each particle whose speed passes the threshold, scaled by the
// technique's velocity scale.
#include <cstdint>

#include "particle3d/script/PSComparisonOperator.h"
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnVelocityObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnVelocity";

  // Autoreleased.
  static PSOnVelocityObserver* create();

  bool observe(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSObserver* observer) override;

  void setThreshold(float threshold) { _threshold = threshold; }
  float getThreshold() const { return _threshold; }
  void setCompare(uint32_t comparison) { _compare = comparison; }
  uint32_t getCompare() const { return _compare; }

 private:
  float _threshold = 0.0f;
  uint32_t _compare = CO_LESS_THAN;
};

}  // namespace kite
