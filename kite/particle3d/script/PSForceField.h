#pragma once
// A force field over a box of the world: its noise settings, the box's
// minimum corner and the calculation that samples it. Its setters store a
// setting and hand it to the calculation, which generates again.
//
// The matrix type has no calculation of its own: choosing it keeps the
// calculation the field has, and a field without one gives no force.
#include <cstdint>
#include <memory>

#include "math/Vec3.h"
#include "particle3d/script/PSForceFieldCalculationFactory.h"

namespace kite {

class PSForceField {
 public:
  enum ForceFieldType : uint32_t { FF_REALTIME_CALC = 0, FF_MATRIX_CALC = 1 };

  PSForceField() = default;
  PSForceField(const PSForceField&) = delete;
  PSForceField& operator=(const PSForceField&) = delete;
  virtual ~PSForceField() = default;

  // The field of size `worldSize` centred on `position`.
  virtual void initialise(uint32_t type, const Vec3& position, unsigned int forceFieldSize, uint16_t octaves,
                          double frequency, double amplitude, double persistence, const Vec3& worldSize);
  // Builds the calculation for the type and generates it; the settings are
  // passed on, not stored here.
  virtual void initialise(uint32_t type, unsigned int forceFieldSize, uint16_t octaves, double frequency,
                          double amplitude, double persistence, const Vec3& worldSize);
  virtual uint16_t getOctaves() const { return _octaves; }
  virtual void setOctaves(uint16_t octaves);
  virtual double getFrequency() const { return _frequency; }
  virtual void setFrequency(double frequency);
  virtual double getAmplitude() const { return _amplitude; }
  virtual void setAmplitude(double amplitude);
  virtual double getPersistence() const { return _persistence; }
  virtual void setPersistence(double persistence);
  virtual unsigned int getForceFieldSize() const { return _forceFieldSize; }
  virtual void setForceFieldSize(unsigned int forceFieldSize);
  virtual const Vec3& getWorldSize() const { return _worldSize; }
  virtual void setWorldSize(const Vec3& worldSize);

  const Vec3& getForceFieldPositionBase() const { return _forceFieldPositionBase; }
  void setForceFieldPositionBase(const Vec3& position) { _forceFieldPositionBase = position; }
  uint32_t getForceFieldType() const { return _forceFieldType; }
  // With a calculation, initialises again with the stored settings.
  void setForceFieldType(uint32_t type);
  PSForceFieldCalculationFactory* getForceFieldCalculationFactory() const { return _calculation.get(); }

  // `force` becomes the force at the world position: (0, 0, 0) outside the
  // box or without a calculation.
  void determineForce(const Vec3& position, Vec3& force, float delta);

 private:
  uint16_t _octaves = 2;
  double _frequency = 1.0;
  double _amplitude = 1.0;
  double _persistence = 1.0;
  Vec3 _worldSize{500.0f, 500.0f, 500.0f};
  unsigned int _forceFieldSize = 64;
  std::unique_ptr<PSForceFieldCalculationFactory> _calculation;
  // The box's minimum corner.
  Vec3 _forceFieldPositionBase;
  uint32_t _forceFieldType = FF_REALTIME_CALC;
};

}  // namespace kite
