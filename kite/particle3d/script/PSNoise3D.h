#pragma once
// Fractal noise in three dimensions: octaves of improved gradient noise
// (each taken as its absolute value), the frequency doubling and the
// amplitude multiplied by the persistence from one octave to the next.
// The permutation is the fixed reference one, so there is no seed: every
// instance gives the same noise.
#include <cstdint>

namespace kite {

class PSNoise3D {
 public:
  virtual ~PSNoise3D() = default;

  // Stores the settings and fills the permutation table.
  void initialise(uint16_t octaves, double frequency, double amplitude, double persistence);
  // The sum of the octaves at the point; 0 with no octaves.
  double noise(double x, double y, double z) const;
  // One octave: the absolute value of improved noise, 0 at every integer
  // point. A point that is not finite gives 0.
  double absoluteNoise(double x, double y, double z) const;

  uint16_t getOctaves() const { return _octaves; }
  double getFrequency() const { return _frequency; }
  double getAmplitude() const { return _amplitude; }
  double getPersistence() const { return _persistence; }

 private:
  // The permutation, twice, so lookups need no wrapping.
  uint32_t _p[512] = {};
  uint16_t _octaves = 2;
  double _frequency = 1.0;
  double _amplitude = 1.0;
  double _persistence = 1.0;
};

}  // namespace kite
