#pragma once
// Time-varying settings of emitters and affectors: a value for a parameter
// x that the owner supplies (the system's time since start, a particle's
// fraction of life, ...). Four kinds: fixed, uniformly random between two
// bounds, a curve through control points, and an oscillation.
//
// Attributes are created with a count of 1 and are not autoreleased: the
// owner holds them outright and deletes the one a setter replaces. `clone`
// returns a new attribute that belongs to the caller.
#include <cstdint>
#include <vector>

#include "base/Ref.h"
#include "math/Vec2.h"
#include "particle3d/script/PSSimpleSpline.h"

namespace kite {

enum PSDynamicAttributeType : int32_t { DAT_FIXED = 0, DAT_RANDOM = 1, DAT_CURVED = 2, DAT_OSCILLATE = 3 };

class PSDynamicAttribute : public Ref {
 public:
  ~PSDynamicAttribute() override = default;

  virtual float getValue(float x = 0.0f) = 0;
  // Copies the settings into `attribute` when it is of the same kind.
  virtual void copyAttributesTo(PSDynamicAttribute* attribute) = 0;
  // A new attribute of the same kind and settings, count 1, the caller's.
  virtual PSDynamicAttribute* clone() = 0;

  PSDynamicAttributeType getType() const { return _type; }

 protected:
  explicit PSDynamicAttribute(PSDynamicAttributeType type) : _type(type) {}

  PSDynamicAttributeType _type;
};

class PSDynamicAttributeFixed : public PSDynamicAttribute {
 public:
  PSDynamicAttributeFixed() : PSDynamicAttribute(DAT_FIXED) {}
  explicit PSDynamicAttributeFixed(float value) : PSDynamicAttribute(DAT_FIXED), _value(value) {}

  float getValue(float x = 0.0f) override;
  void copyAttributesTo(PSDynamicAttribute* attribute) override;
  PSDynamicAttribute* clone() override;
  virtual void setValue(float value) { _value = value; }

 private:
  float _value = 0.0f;
};

// Draws from the engine's shared Mersenne Twister, so seeding that engine
// makes the values repeatable.
class PSDynamicAttributeRandom : public PSDynamicAttribute {
 public:
  PSDynamicAttributeRandom() : PSDynamicAttribute(DAT_RANDOM) {}

  float getValue(float x = 0.0f) override;
  void copyAttributesTo(PSDynamicAttribute* attribute) override;
  PSDynamicAttribute* clone() override;
  void setMin(float min) { _min = min; }
  float getMin() const { return _min; }
  void setMax(float max) { _max = max; }
  float getMax() const { return _max; }

 private:
  float _min = 0.0f;
  float _max = 0.0f;
};

enum PSInterpolationType : int32_t { IT_LINEAR = 0, IT_SPLINE = 1 };

// A curve through control points (x the parameter, y the value), either
// straight segments or a spline. `processControlPoints` sorts the points by
// x, computes the range and, in spline mode, rebuilds the spline; until it
// runs the points stay in the order they were added.
class PSDynamicAttributeCurved : public PSDynamicAttribute {
 public:
  PSDynamicAttributeCurved() : PSDynamicAttribute(DAT_CURVED) {}
  explicit PSDynamicAttributeCurved(PSInterpolationType interpolationType)
      : PSDynamicAttribute(DAT_CURVED), _interpolationType(interpolationType) {}

  float getValue(float x = 0.0f) override;
  void copyAttributesTo(PSDynamicAttribute* attribute) override;
  PSDynamicAttribute* clone() override;
  // Appends without sorting and without touching the range or the spline.
  virtual void addControlPoint(float x, float y);

  void processControlPoints();
  const std::vector<Vec2>& getControlPoints() const { return _controlPoints; }
  void setInterpolationType(PSInterpolationType type) { _interpolationType = type; }
  PSInterpolationType getInterpolationType() const { return _interpolationType; }
  float getRange() const { return _range; }

 private:
  float getLinearValue(float x) const;

  float _range = 0.0f;
  PSSimpleSpline _spline;
  PSInterpolationType _interpolationType = IT_LINEAR;
  std::vector<Vec2> _controlPoints;
};

enum PSOscillationType : int32_t { OSCT_SINE = 0, OSCT_SQUARE = 1 };

// base + amplitude * wave(2 pi frequency x + phase); the square wave is the
// sign of the sine.
class PSDynamicAttributeOscillate : public PSDynamicAttribute {
 public:
  PSDynamicAttributeOscillate() : PSDynamicAttribute(DAT_OSCILLATE) {}

  float getValue(float x = 0.0f) override;
  void copyAttributesTo(PSDynamicAttribute* attribute) override;
  PSDynamicAttribute* clone() override;

  void setOscillationType(PSOscillationType type) { _oscillationType = type; }
  PSOscillationType getOscillationType() const { return _oscillationType; }
  void setFrequency(float frequency) { _frequency = frequency; }
  void setPhase(float phase) { _phase = phase; }
  void setBase(float base) { _base = base; }
  void setAmplitude(float amplitude) { _amplitude = amplitude; }
  float getFrequency() const { return _frequency; }
  float getPhase() const { return _phase; }
  float getBase() const { return _base; }
  float getAmplitude() const { return _amplitude; }

 private:
  PSOscillationType _oscillationType = OSCT_SINE;
  float _frequency = 1.0f;
  float _phase = 0.0f;
  float _base = 0.0f;
  float _amplitude = 1.0f;
};

class PSDynamicAttributeHelper {
 public:
  // The attribute's value at x, or `defaultValue` without an attribute.
  static float calculate(PSDynamicAttribute* attribute, float x, float defaultValue = 0.0f) {
    return attribute != nullptr ? attribute->getValue(x) : defaultValue;
  }
  // Hands `attribute` to an owner's slot, releasing the one it replaces.
  static void replace(PSDynamicAttribute*& slot, PSDynamicAttribute* attribute) {
    if (slot == attribute) return;
    if (slot != nullptr) slot->release();
    slot = attribute;
  }
  // A copy for another owner, or null.
  static PSDynamicAttribute* cloneOf(PSDynamicAttribute* attribute) {
    return attribute != nullptr ? attribute->clone() : nullptr;
  }
};

}  // namespace kite
