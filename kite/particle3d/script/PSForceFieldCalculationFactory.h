#pragma once
// How a force field turns a position into a force: `generate` builds the
// calculation from the noise settings and the world size, `determineForce`
// samples it. The setters here store one setting and generate again.
#include <cstdint>

#include "math/Vec3.h"

namespace kite {

class PSForceFieldCalculationFactory {
 public:
  PSForceFieldCalculationFactory() = default;
  PSForceFieldCalculationFactory(const PSForceFieldCalculationFactory&) = delete;
  PSForceFieldCalculationFactory& operator=(const PSForceFieldCalculationFactory&) = delete;
  virtual ~PSForceFieldCalculationFactory() = default;

  virtual void generate(unsigned int forceFieldSize, uint16_t octaves, double frequency, double amplitude,
                        double persistence, const Vec3& worldSize) = 0;
  // `position` is relative to the field's minimum corner; `force` is left
  // as it is for a position outside the field.
  virtual void determineForce(const Vec3& position, Vec3& force, float delta) = 0;

  virtual uint16_t getOctaves() const { return _octaves; }
  virtual void setOctaves(uint16_t octaves);
  virtual double getFrequency() const { return _frequency; }
  virtual void setFrequency(double frequency);
  virtual double getAmplitude() const { return _amplitude; }
  virtual void setAmplitude(double amplitude);
  virtual double getPersistence() const { return _persistence; }
  virtual void setPersistence(double persistence);
  // The calculations keep no size: this is always 1.
  virtual unsigned int getForceFieldSize() const { return 1; }
  // Generates again with a size other than 0.
  virtual void setForceFieldSize(unsigned int forceFieldSize);
  virtual const Vec3& getWorldSize() const { return _worldSize; }
  // Ignores the zero vector.
  virtual void setWorldSize(const Vec3& worldSize);

 protected:
  void regenerate() { generate(getForceFieldSize(), _octaves, _frequency, _amplitude, _persistence, _worldSize); }

  uint16_t _octaves = 2;
  double _frequency = 1.0;
  double _amplitude = 1.0;
  double _persistence = 1.0;
  Vec3 _worldSize{500.0f, 500.0f, 500.0f};
};

}  // namespace kite
