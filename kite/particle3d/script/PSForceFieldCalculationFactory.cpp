/*
 * Each noise setter stores its value and calls generate again with the stored settings; size and
 * world size are checked first.
 */
#include "particle3d/script/PSForceFieldCalculationFactory.h"

namespace kite {

void PSForceFieldCalculationFactory::setOctaves(uint16_t octaves) {
  _octaves = octaves;
  regenerate();
}

void PSForceFieldCalculationFactory::setFrequency(double frequency) {
  _frequency = frequency;
  regenerate();
}

void PSForceFieldCalculationFactory::setAmplitude(double amplitude) {
  _amplitude = amplitude;
  regenerate();
}

void PSForceFieldCalculationFactory::setPersistence(double persistence) {
  _persistence = persistence;
  regenerate();
}

void PSForceFieldCalculationFactory::setForceFieldSize(unsigned int forceFieldSize) {
  // The size is passed to generate but not stored; 0 is ignored, and later regenerations pass
  // getForceFieldSize instead.
  if (forceFieldSize != 0) generate(forceFieldSize, _octaves, _frequency, _amplitude, _persistence, _worldSize);
}

void PSForceFieldCalculationFactory::setWorldSize(const Vec3& worldSize) {
  // A zero world size is ignored, with nothing stored or generated.
  if (worldSize == Vec3()) return;
  _worldSize = worldSize;
  regenerate();
}

}  // namespace kite
