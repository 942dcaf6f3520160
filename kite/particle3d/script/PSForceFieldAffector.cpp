/*
 * Applies a noise force field to particles. prepare builds the field around the affector's
 * position from the settings stored here. preUpdateAffector swings the field's corner along the
 * movement vector. affectParticle adds the sampled force to each particle's direction. The setters
 * store each setting and, unless generation is suppressed, also pass it to the field, which
 * regenerates a built calculation. notifyStart restarts the swing phase.
 */
#include "particle3d/script/PSForceFieldAffector.h"

#include <cmath>
#include <new>

#include "particle3d/script/PSParticle3D.h"

namespace kite {

PSForceFieldAffector* PSForceFieldAffector::create() {
  auto* affector = new (std::nothrow) PSForceFieldAffector();
  if (affector != nullptr) affector->autorelease();
  return affector;
}

void PSForceFieldAffector::setForceFieldType(uint32_t type) {
  _forceFieldType = type;
  if (!_suppressGeneration) _forceField.setForceFieldType(type);
}

void PSForceFieldAffector::setOctaves(uint16_t octaves) {
  _octaves = octaves;
  if (!_suppressGeneration) _forceField.setOctaves(octaves);
}

void PSForceFieldAffector::setFrequency(double frequency) {
  _frequency = frequency;
  if (!_suppressGeneration) _forceField.setFrequency(frequency);
}

void PSForceFieldAffector::setAmplitude(double amplitude) {
  _amplitude = amplitude;
  if (!_suppressGeneration) _forceField.setAmplitude(amplitude);
}

void PSForceFieldAffector::setPersistence(double persistence) {
  _persistence = persistence;
  if (!_suppressGeneration) _forceField.setPersistence(persistence);
}

void PSForceFieldAffector::setForceFieldSize(unsigned int forceFieldSize) {
  _forceFieldSize = forceFieldSize;
  if (!_suppressGeneration) _forceField.setForceFieldSize(forceFieldSize);
}

void PSForceFieldAffector::setWorldSize(const Vec3& worldSize) {
  _worldSize = worldSize;
  if (!_suppressGeneration) _forceField.setWorldSize(worldSize);
}

void PSForceFieldAffector::setMovement(const Vec3& movement) {
  _movement = movement;
  // The last of setMovement and setMovementFrequency decides: a non-zero vector turns movement on
  // even after a frequency of 0 turned it off.
  _movementSet = movement != Vec3();
}

void PSForceFieldAffector::setMovementFrequency(float frequency) {
  _movementFrequency = frequency;
  _movementSet = frequency > 0.0f;
}

void PSForceFieldAffector::notifyStart() { _movementFrequencyCount = 0.0f; }

void PSForceFieldAffector::prepare() {
  // Uses the settings stored here, so values set while generation was suppressed take effect now.
  _forceField.initialise(_forceFieldType, getDerivedPosition(), _forceFieldSize, _octaves, _frequency, _amplitude,
                         _persistence, _worldSize);
  // Kept so each swing is an offset from this corner, never from an already moved one.
  _basePosition = _forceField.getForceFieldPositionBase();
}

void PSForceFieldAffector::preUpdateAffector(float deltaTime) {
  // A cycle shorter than the frame step is skipped, leaving the field where it last was.
  if (!_movementSet || _movementFrequency < deltaTime) return;
  _movementFrequencyCount += deltaTime;
  // One subtraction is enough because the step is at most one cycle: cycle 5, count 4.9, step 0.2
  // gives 5.1, wrapped to 0.1.
  if (_movementFrequencyCount > _movementFrequency) _movementFrequencyCount -= _movementFrequency;
  constexpr double kTwoPi = 6.283185307179586;
  // The phase as a fraction of a full turn: at 1.25 of a 5 second cycle the swing is 1, so
  // movement (500, 0, 0) shifts the corner by +500 on x.
  const auto swing = static_cast<float>(std::sin(_movementFrequencyCount * kTwoPi / _movementFrequency));
  _displacement = _movement * swing;
  _forceField.setForceFieldPositionBase(_basePosition + _displacement);
}

void PSForceFieldAffector::affectParticle(PSParticle3D* particle, float deltaTime) {
  // _delta, not the frame time, goes to the sampling; _force is reused for every particle and
  // holds only the current one.
  _forceField.determineForce(particle->position, _force, _delta);
  // Each set flag zeroes its component whatever its sign.
  if (_ignoreNegativeX) _force.x = 0.0f;
  if (_ignoreNegativeY) _force.y = 0.0f;
  if (_ignoreNegativeZ) _force.z = 0.0f;
  particle->direction += _force * (_scaleForce * deltaTime);
}

void PSForceFieldAffector::copyAttributesTo(PSAffector* affector) {
  PSAffector::copyAttributesTo(affector);
  auto* field = dynamic_cast<PSForceFieldAffector*>(affector);
  if (field == nullptr || field == this) return;
  // Fields are assigned directly, bypassing the setters. The target's field, swing phase and base
  // position stay its own until it prepares.
  field->_forceFieldType = _forceFieldType;
  field->_delta = _delta;
  field->_scaleForce = _scaleForce;
  field->_octaves = _octaves;
  field->_frequency = _frequency;
  field->_amplitude = _amplitude;
  field->_persistence = _persistence;
  field->_forceFieldSize = _forceFieldSize;
  field->_worldSize = _worldSize;
  field->_ignoreNegativeX = _ignoreNegativeX;
  field->_ignoreNegativeY = _ignoreNegativeY;
  field->_ignoreNegativeZ = _ignoreNegativeZ;
  field->_movementSet = _movementSet;
  field->_movementFrequency = _movementFrequency;
  field->_movement = _movement;
}

}  // namespace kite
