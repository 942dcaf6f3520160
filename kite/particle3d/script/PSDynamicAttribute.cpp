/*
 * Computes attribute values from an input x in one of four ways: a fixed value, a uniform random
 * value between two bounds, a curve through control points, or an oscillation. Each kind clones
 * itself by creating a fresh object and copying into it. Every copy checks the target's kind
 * first, so copying between different kinds does nothing.
 */
#include "particle3d/script/PSDynamicAttribute.h"

#include <algorithm>
#include <cmath>

#include "base/RandomHelper.h"

namespace kite {

namespace ps_dynamic_attribute {

constexpr double PI = 3.141592653589793;

// The kind check of every `copyAttributesTo`.
template <typename Attribute>
Attribute* sameKind(PSDynamicAttribute* attribute, PSDynamicAttributeType type) {
  // Matches on getType rather than a dynamic_cast; a null attribute or one of another kind yields
  // null.
  return attribute != nullptr && attribute->getType() == type ? static_cast<Attribute*>(attribute) : nullptr;
}

template <typename Attribute>
PSDynamicAttribute* cloneOf(Attribute* source) {
  // Created with plain new, and the copy is returned without autorelease.
  auto* copy = new Attribute();
  source->copyAttributesTo(copy);
  return copy;
}

}  // namespace ps_dynamic_attribute

float PSDynamicAttributeFixed::getValue(float /*x*/) { return _value; }

void PSDynamicAttributeFixed::copyAttributesTo(PSDynamicAttribute* attribute) {
  auto* target = ps_dynamic_attribute::sameKind<PSDynamicAttributeFixed>(attribute, DAT_FIXED);
  if (target != nullptr) target->_value = _value;
}

PSDynamicAttribute* PSDynamicAttributeFixed::clone() { return ps_dynamic_attribute::cloneOf(this); }

float PSDynamicAttributeRandom::getValue(float /*x*/) {
  // Single precision on purpose: the factor can round up to exactly 1.
  const float fraction = static_cast<float>(RandomHelper::getEngine()()) * 0x1p-32f;
  // The result is linear in the random factor: min 2, max 6 and a factor of 0.25 give 3.
  return _min + (_max - _min) * fraction;
}

void PSDynamicAttributeRandom::copyAttributesTo(PSDynamicAttribute* attribute) {
  auto* target = ps_dynamic_attribute::sameKind<PSDynamicAttributeRandom>(attribute, DAT_RANDOM);
  if (target == nullptr) return;
  target->_min = _min;
  target->_max = _max;
}

PSDynamicAttribute* PSDynamicAttributeRandom::clone() { return ps_dynamic_attribute::cloneOf(this); }

float PSDynamicAttributeCurved::getValue(float x) {
  if (_interpolationType == IT_SPLINE) {
    if (_spline.getNumPoints() == 0) return 0.0f;
    // t is x over the span from the first to the last point, capped at 1. For example, a span of 4
    // with x 2 gives t 0.5, and x 6 gives 1.
    float t = x / _range;
    if (!(t < 1.0f)) t = 1.0f;  // also a NaN from a zero range
    return _spline.interpolate(t).y;
  }
  return getLinearValue(x);
}

float PSDynamicAttributeCurved::getLinearValue(float x) const {
  if (_controlPoints.empty()) return 0.0f;
  // Needs the points sorted by x, which processControlPoints does. With points (0,0), (1,10),
  // (3,20) and x 2, the first point past x is (3,20), so p is 1 and the result is 10 + 10·1/2 =
  // 15. An x of 5 finds no such point and returns 20, and an x below 0 extends the first segment.
  const auto greater =
      std::find_if(_controlPoints.begin(), _controlPoints.end(), [x](const Vec2& point) { return point.x > x; });
  size_t p = _controlPoints.size() - 1;
  if (greater == _controlPoints.begin()) {
    p = 0;
  } else if (greater != _controlPoints.end()) {
    p = static_cast<size_t>(greater - _controlPoints.begin()) - 1;
  }
  const Vec2& from = _controlPoints[p];
  if (p + 1 == _controlPoints.size()) return from.y;
  const Vec2& to = _controlPoints[p + 1];
  return from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
}

void PSDynamicAttributeCurved::addControlPoint(float x, float y) { _controlPoints.emplace_back(x, y); }

void PSDynamicAttributeCurved::processControlPoints() {
  if (_controlPoints.empty()) return;
  // Call this after adding points and before getValue, because addControlPoint only appends.
  std::sort(_controlPoints.begin(), _controlPoints.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
  _range = _controlPoints.back().x - _controlPoints.front().x;
  if (_interpolationType != IT_SPLINE) return;
  _spline.clear();
  for (const Vec2& point : _controlPoints) _spline.addPoint(Vec3(point.x, point.y, 0.0f));
}

void PSDynamicAttributeCurved::copyAttributesTo(PSDynamicAttribute* attribute) {
  auto* target = ps_dynamic_attribute::sameKind<PSDynamicAttributeCurved>(attribute, DAT_CURVED);
  if (target == nullptr) return;
  target->_interpolationType = _interpolationType;
  target->_spline = _spline;
  target->_range = _range;
  target->_controlPoints.insert(target->_controlPoints.end(), _controlPoints.begin(), _controlPoints.end());
  target->processControlPoints();
}

PSDynamicAttribute* PSDynamicAttributeCurved::clone() { return ps_dynamic_attribute::cloneOf(this); }

float PSDynamicAttributeOscillate::getValue(float x) {
  const float cycles = _frequency * x;
  // angle = phase + 2π·frequency·x. Frequency 0.5 and x 0.5 give phase + π/2, where the sine is 1
  // and the value is base + amplitude.
  const double angle = _phase + 2.0 * (ps_dynamic_attribute::PI * cycles);
  switch (_oscillationType) {
    case OSCT_SINE:
      return static_cast<float>(_base + _amplitude * std::sin(angle));
    case OSCT_SQUARE: {
      // The sign of the sine; at exactly 0 the low level.
      const float sine = static_cast<float>(std::sin(angle));
      const float sign = sine > 0.0f ? 1.0f : -1.0f;
      return _base + _amplitude * sign;
    }
  }
  // Reached only for a type outside the two cases above.
  return 0.0f;
}

void PSDynamicAttributeOscillate::copyAttributesTo(PSDynamicAttribute* attribute) {
  auto* target = ps_dynamic_attribute::sameKind<PSDynamicAttributeOscillate>(attribute, DAT_OSCILLATE);
  if (target == nullptr) return;
  target->_oscillationType = _oscillationType;
  target->_frequency = _frequency;
  target->_phase = _phase;
  target->_base = _base;
  target->_amplitude = _amplitude;
}

PSDynamicAttribute* PSDynamicAttributeOscillate::clone() { return ps_dynamic_attribute::cloneOf(this); }

}  // namespace kite
