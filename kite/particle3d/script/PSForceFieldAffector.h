#pragma once
// Pushes particles along the gradient of a 3D fractal noise over a box of
// the world centred on the affector when the technique prepares. The box
// can swing back and forth along a movement vector; each component of the
// force can be dropped.
//
// Setters of the noise settings, the size, the world size and the type
// also update the field (so a prepared field generates again) unless
// generation is suppressed, as it is while a script is translated.
#include <cstdint>

#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSForceField.h"

namespace kite {

class PSForceFieldAffector : public PSAffector {
 public:
  static constexpr const char* TYPE = "ForceField";

  // Autoreleased.
  static PSForceFieldAffector* create();

  // Restarts the movement cycle.
  void notifyStart() override;
  // Builds the field around the affector's position of this moment.
  void prepare() override;
  // Moves the field along its movement.
  void preUpdateAffector(float deltaTime) override;
  void affectParticle(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSAffector* affector) override;

  void setForceFieldType(uint32_t type);
  uint32_t getForceFieldType() const { return _forceFieldType; }
  void setDelta(float delta) { _delta = delta; }
  float getDelta() const { return _delta; }
  void setScaleForce(float scaleForce) { _scaleForce = scaleForce; }
  float getScaleForce() const { return _scaleForce; }
  void setOctaves(uint16_t octaves);
  uint16_t getOctaves() const { return _octaves; }
  void setFrequency(double frequency);
  double getFrequency() const { return _frequency; }
  void setAmplitude(double amplitude);
  double getAmplitude() const { return _amplitude; }
  void setPersistence(double persistence);
  double getPersistence() const { return _persistence; }
  void setForceFieldSize(unsigned int forceFieldSize);
  unsigned int getForceFieldSize() const { return _forceFieldSize; }
  void setWorldSize(const Vec3& worldSize);
  const Vec3& getWorldSize() const { return _worldSize; }
  void setIgnoreNegativeX(bool ignore) { _ignoreNegativeX = ignore; }
  bool getIgnoreNegativeX() const { return _ignoreNegativeX; }
  void setIgnoreNegativeY(bool ignore) { _ignoreNegativeY = ignore; }
  bool getIgnoreNegativeY() const { return _ignoreNegativeY; }
  void setIgnoreNegativeZ(bool ignore) { _ignoreNegativeZ = ignore; }
  bool getIgnoreNegativeZ() const { return _ignoreNegativeZ; }
  // A zero vector turns the movement off.
  void setMovement(const Vec3& movement);
  const Vec3& getMovement() const { return _movement; }
  // The length of one cycle in seconds; 0 or less turns the movement off.
  void setMovementFrequency(float frequency);
  float getMovementFrequency() const { return _movementFrequency; }
  bool isMovementSet() const { return _movementSet; }
  void setSuppressGeneration(bool suppress) { _suppressGeneration = suppress; }
  bool isSuppressGeneration() const { return _suppressGeneration; }
  PSForceField& getForceField() { return _forceField; }
  const Vec3& getDisplacement() const { return _displacement; }

 private:
  PSForceFieldAffector() = default;

  PSForceField _forceField;
  uint32_t _forceFieldType = PSForceField::FF_REALTIME_CALC;
  float _delta = 1.0f;
  // The force of the particle being processed.
  Vec3 _force;
  float _scaleForce = 400.0f;
  uint16_t _octaves = 2;
  double _frequency = 1.0;
  double _amplitude = 1.0;
  double _persistence = 3.0;
  unsigned int _forceFieldSize = 64;
  Vec3 _worldSize{500.0f, 500.0f, 500.0f};
  bool _ignoreNegativeX = false;
  bool _ignoreNegativeY = false;
  bool _ignoreNegativeZ = false;
  Vec3 _movement{500.0f, 0.0f, 0.0f};
  bool _movementSet = false;
  float _movementFrequency = 5.0f;
  float _movementFrequencyCount = 0.0f;
  Vec3 _displacement;
  // The field's minimum corner when the technique prepared.
  Vec3 _basePosition;
  bool _suppressGeneration = false;
};

}  // namespace kite
