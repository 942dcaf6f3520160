/*
 * Keeps a force field's settings and hands each change to its calculation, which generates again.
 * The two-step initialise first builds the calculation, then places the box's minimum corner. Only
 * a non-matrix type creates a calculation. A matrix type keeps whatever calculation exists.
 * determineForce shifts a world position into the box's frame before sampling.
 */
#include "particle3d/script/PSForceField.h"

#include "particle3d/script/PSRealTimeForceFieldCalculationFactory.h"

namespace kite {

void PSForceField::initialise(uint32_t type, const Vec3& position, unsigned int forceFieldSize, uint16_t octaves,
                              double frequency, double amplitude, double persistence, const Vec3& worldSize) {
  initialise(type, forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
  // The corner lies half the world size below the centre: centre (0, 0, 0) with world size (500,
  // 500, 500) puts it at (-250, -250, -250).
  _forceFieldPositionBase = position - worldSize * 0.5f;
}

void PSForceField::initialise(uint32_t type, unsigned int forceFieldSize, uint16_t octaves, double frequency,
                              double amplitude, double persistence, const Vec3& worldSize) {
  _forceFieldType = type;
  // A non-matrix type replaces any calculation with a fresh real-time one, dropping the old one;
  // the matrix type leaves it as it is.
  if (type != FF_MATRIX_CALC) _calculation = std::make_unique<PSRealTimeForceFieldCalculationFactory>();
  if (_calculation != nullptr)
    _calculation->generate(forceFieldSize, octaves, frequency, amplitude, persistence, worldSize);
}

void PSForceField::setOctaves(uint16_t octaves) {
  _octaves = octaves;
  if (_calculation != nullptr) _calculation->setOctaves(octaves);
}

void PSForceField::setFrequency(double frequency) {
  _frequency = frequency;
  if (_calculation != nullptr) _calculation->setFrequency(frequency);
}

void PSForceField::setAmplitude(double amplitude) {
  _amplitude = amplitude;
  if (_calculation != nullptr) _calculation->setAmplitude(amplitude);
}

void PSForceField::setPersistence(double persistence) {
  _persistence = persistence;
  if (_calculation != nullptr) _calculation->setPersistence(persistence);
}

void PSForceField::setForceFieldSize(unsigned int forceFieldSize) {
  _forceFieldSize = forceFieldSize;
  if (_calculation != nullptr) _calculation->setForceFieldSize(forceFieldSize);
}

void PSForceField::setWorldSize(const Vec3& worldSize) {
  _worldSize = worldSize;
  if (_calculation != nullptr) _calculation->setWorldSize(worldSize);
}

void PSForceField::setForceFieldType(uint32_t type) {
  _forceFieldType = type;
  // Only a field that already has a calculation is rebuilt, from the settings the setters stored;
  // without one, the type is just stored until initialise runs.
  if (_calculation != nullptr)
    initialise(type, _forceFieldSize, _octaves, _frequency, _amplitude, _persistence, _worldSize);
}

void PSForceField::determineForce(const Vec3& position, Vec3& force, float delta) {
  // Cleared first, so a missing calculation, or a position outside the box that the calculation
  // leaves untouched, yields (0, 0, 0).
  force.setZero();
  if (_calculation != nullptr) _calculation->determineForce(position - _forceFieldPositionBase, force, delta);
}

}  // namespace kite
