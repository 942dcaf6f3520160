#pragma once
// Counts newly emitted particles from each start (the count begins at 1)
// and fires by comparing the count with a threshold: "less_than" 3 fires
// for the first two, "equals" 3 for the third, "greater_than" 3 for every
// one from the fourth on.
#include <cstdint>

#include "particle3d/script/PSComparisonOperator.h"
#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnCountObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnCount";

  // Autoreleased.
  static PSOnCountObserver* create();

  void notifyStart() override;
  bool observe(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSObserver* observer) override;

  void setThreshold(uint32_t threshold) { _countThreshold = threshold; }
  uint32_t getThreshold() const { return _countThreshold; }
  void setCompare(uint32_t comparison) { _compare = comparison; }
  uint32_t getCompare() const { return _compare; }
  uint32_t getCount() const { return _count; }

 private:
  uint32_t _count = 1;
  uint32_t _countThreshold = 0;
  uint32_t _compare = CO_LESS_THAN;
};

}  // namespace kite
