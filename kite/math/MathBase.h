#pragma once
// Constants and conversion macros shared by the math types.
#include <cfloat>
#include <cmath>

#define MATH_DEG_TO_RAD(x) ((x) * 0.0174532925f)
#define MATH_RAD_TO_DEG(x) ((x) * 57.29577951f)
#define MATH_FLOAT_SMALL 1.0e-37f
#define MATH_TOLERANCE 2e-37f
#define MATH_EPSILON 0.000001f
#define MATH_PIOVER2 1.57079632679489661923f
#define MATH_PI 3.14159265358979323846f

namespace kite {

// Clamps value into [min, max]; max wins when min > max.
inline float clampf(float value, float min, float max) {
  if (value < min) value = min;
  if (value > max) value = max;
  return value;
}

}  // namespace kite
