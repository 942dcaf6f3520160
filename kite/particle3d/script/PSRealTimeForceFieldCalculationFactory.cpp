/*
 * Computes each force from 3D noise at the moment it is sampled. generate must run before
 * determineForce, because it sets up the noise and the scale that maps world positions onto the
 * unit cube. The force is a central difference of the noise along each axis.
 */
#include "particle3d/script/PSRealTimeForceFieldCalculationFactory.h"

namespace kite {

void PSRealTimeForceFieldCalculationFactory::generate(unsigned int /*forceFieldSize*/, uint16_t octaves,
                                                      double frequency, double amplitude, double persistence,
                                                      const Vec3& worldSize) {
  _octaves = octaves;
  _frequency = frequency;
  _amplitude = amplitude;
  _persistence = persistence;
  _worldSize = worldSize;
  _noise.initialise(octaves, frequency, amplitude, persistence);
  // An all-zero world size leaves the map scale as it was.
  if (worldSize != Vec3()) _mapScale.set(1.0f / worldSize.x, 1.0f / worldSize.y, 1.0f / worldSize.z);
}

void PSRealTimeForceFieldCalculationFactory::determineForce(const Vec3& position, Vec3& force, float delta) {
  // Example: with a world size of 200 on x, a position of 50 maps to 0.25.
  const Vec3 m(_mapScale.x * position.x, _mapScale.y * position.y, _mapScale.z * position.z);
  _mappedPosition = m;
  // Outside the unit cube the force is left untouched, not zeroed. The mapped position is still
  // recorded.
  if (m.x < 0.0f || m.x > 1.0f || m.y < 0.0f || m.y > 1.0f || m.z < 0.0f || m.z > 1.0f) return;
  const auto gradient = [this](float ax, float ay, float az, float bx, float by, float bz) {
    return static_cast<float>(_noise.noise(ax, ay, az) - _noise.noise(bx, by, bz));
  };
  // Each component is the noise delta ahead minus the noise delta behind on that axis. It is not
  // divided by 2 * delta.
  force.x = gradient(m.x + delta, m.y, m.z, m.x - delta, m.y, m.z);
  force.y = gradient(m.x, m.y + delta, m.z, m.x, m.y - delta, m.z);
  force.z = gradient(m.x, m.y, m.z + delta, m.x, m.y, m.z - delta);
}

}  // namespace kite
