/*
 * Keeps, for each axis, a threshold, an enabled flag and a comparison. The translator writes
 * comparisons and thresholds through member pointers, and observe reads them for each particle.
 */
#pragma once
// Fires for each particle whose position passes the threshold on one of
// the axes that are set, the threshold scaled with the technique.
#include <cstdint>

#include "math/Vec3.h"
#include "particle3d/script/PSComparisonOperator.h"
#include "particle3d/script/PSObserver.h"

namespace kite {

// Every axis starts disabled, with a less-than comparison.
class PSOnPositionObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnPosition";

  // Autoreleased.
  static PSOnPositionObserver* create();

  bool observe(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSObserver* observer) override;

  // Each setter also makes its axis count.
  void setPositionXThreshold(float threshold);
  void setPositionYThreshold(float threshold);
  void setPositionZThreshold(float threshold);
  // The unscaled values, returned even for axes that are disabled.
  const Vec3& getPositionThreshold() const { return _positionThreshold; }
  // True only after that axis's threshold setter has run.
  bool isComparePositionX() const { return _comparePositionX; }
  bool isComparePositionY() const { return _comparePositionY; }
  bool isComparePositionZ() const { return _comparePositionZ; }
  // Changing a comparison does not enable its axis.
  void setComparePositionX(uint32_t comparison) { _comparePositionXOperator = comparison; }
  void setComparePositionY(uint32_t comparison) { _comparePositionYOperator = comparison; }
  void setComparePositionZ(uint32_t comparison) { _comparePositionZOperator = comparison; }
  uint32_t getComparePositionX() const { return _comparePositionXOperator; }
  uint32_t getComparePositionY() const { return _comparePositionYOperator; }
  uint32_t getComparePositionZ() const { return _comparePositionZOperator; }

 private:
  Vec3 _positionThreshold;
  bool _comparePositionX = false;
  bool _comparePositionY = false;
  bool _comparePositionZ = false;
  uint32_t _comparePositionXOperator = CO_LESS_THAN;
  uint32_t _comparePositionYOperator = CO_LESS_THAN;
  uint32_t _comparePositionZOperator = CO_LESS_THAN;
};

}  // namespace kite
