#pragma once
// The force field computed as it is sampled: the world box is mapped onto
// the unit cube and the force is the noise gradient there, the difference
// of the noise `delta` ahead and behind along each axis.
#include "particle3d/script/PSForceFieldCalculationFactory.h"
#include "particle3d/script/PSNoise3D.h"

namespace kite {

class PSRealTimeForceFieldCalculationFactory : public PSForceFieldCalculationFactory {
 public:
  // Stores the settings (not the size) and sets up the noise and the map.
  void generate(unsigned int forceFieldSize, uint16_t octaves, double frequency, double amplitude, double persistence,
                const Vec3& worldSize) override;
  // Six noise samples for a position inside the box (bounds included).
  void determineForce(const Vec3& position, Vec3& force, float delta) override;

  const PSNoise3D& getNoise() const { return _noise; }
  const Vec3& getMapScale() const { return _mapScale; }
  const Vec3& getMappedPosition() const { return _mappedPosition; }

 private:
  PSNoise3D _noise;
  Vec3 _mapScale;
  Vec3 _mappedPosition;
};

}  // namespace kite
