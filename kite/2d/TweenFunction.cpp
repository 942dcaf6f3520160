/*
 * Evaluates easing curves. tweenTo maps a TweenType to one float curve of t and passes `params` on
 * only to Custom and the three elastic curves. Each curve is a pure function with no shared state.
 * The InOut variants double t and split it at u < 1, which is t < 0.5, scaling each half by 0.5 so
 * the two halves meet at 0.5. The bounce curves all reuse tweenBounceTime, mirrored for In and
 * halved for InOut.
 */
#include "2d/TweenFunction.h"

#include <cmath>

namespace kite {

namespace tweenfunction_detail {

// Single-precision constants; the curves are defined in float arithmetic.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = kPi * 2.0f;

constexpr float kBackOvershoot = 1.70158f;
// About 2.5949, larger than the In and Out overshoot of 1.70158.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// Used by tweenTo only when `params` is null; a caller's params[0] of 0 is passed through
// unchanged.
constexpr float kDefaultElasticPeriod = 0.3f;

}  // namespace tweenfunction_detail

float tweenTo(float t, TweenType type, float* params) {
  using tweenfunction_detail::kDefaultElasticPeriod;
  switch (type) {
    case TweenType::Custom: return tweenCustom(t, params);
    case TweenType::Linear: return t;
    case TweenType::SineIn: return tweenSineIn(t);
    case TweenType::SineOut: return tweenSineOut(t);
    case TweenType::SineInOut: return tweenSineInOut(t);
    case TweenType::QuadIn: return tweenQuadIn(t);
    case TweenType::QuadOut: return tweenQuadOut(t);
    case TweenType::QuadInOut: return tweenQuadInOut(t);
    case TweenType::CubicIn: return tweenCubicIn(t);
    case TweenType::CubicOut: return tweenCubicOut(t);
    case TweenType::CubicInOut: return tweenCubicInOut(t);
    case TweenType::QuartIn: return tweenQuartIn(t);
    // QuartOut has no function of its own. For example, t = 0.5 gives u = -0.5 and u^4 = 0.0625,
    // so the result is 0.9375.
    case TweenType::QuartOut: {
      const float u = t - 1;
      return -(u * u * u * u - 1);
    }
    case TweenType::QuartInOut: return tweenQuartInOut(t);
    case TweenType::QuintIn: return tweenQuintIn(t);
    case TweenType::QuintOut: return tweenQuintOut(t);
    case TweenType::QuintInOut: return tweenQuintInOut(t);
    case TweenType::ExpoIn: return tweenExpoIn(t);
    case TweenType::ExpoOut: return tweenExpoOut(t);
    case TweenType::ExpoInOut: return tweenExpoInOut(t);
    case TweenType::CircIn: return tweenCircIn(t);
    case TweenType::CircOut: return tweenCircOut(t);
    case TweenType::CircInOut: return tweenCircInOut(t);
    case TweenType::ElasticIn: return tweenElasticIn(t, params ? params[0] : kDefaultElasticPeriod);
    case TweenType::ElasticOut: return tweenElasticOut(t, params ? params[0] : kDefaultElasticPeriod);
    case TweenType::ElasticInOut: return tweenElasticInOut(t, params ? params[0] : kDefaultElasticPeriod);
    case TweenType::BackIn: return tweenBackIn(t);
    case TweenType::BackOut: return tweenBackOut(t);
    case TweenType::BackInOut: return tweenBackInOut(t);
    case TweenType::BounceIn: return tweenBounceIn(t);
    case TweenType::BounceOut: return tweenBounceOut(t);
    case TweenType::BounceInOut: return tweenBounceInOut(t);
  }
  // Stored data may carry a number this build does not know.
  return tweenSineInOut(t);
}

float tweenCustom(float t, float* params) {
  // With no control values the curve falls back to linear.
  if (!params) return t;
  const float u = 1 - t;
  // A cubic Bezier in Bernstein form over params[1], [3], [5] and [7]; the even slots are never
  // read. It starts at params[1] and ends at params[7], so it begins at 0 and ends at 1 only if
  // those values do.
  return params[1] * u * u * u + 3 * params[3] * t * u * u + 3 * params[5] * t * t * u + params[7] * t * t * t;
}

float tweenSineIn(float t) { return -1 * std::cos(t * tweenfunction_detail::kHalfPi) + 1; }

float tweenSineOut(float t) { return std::sin(t * tweenfunction_detail::kHalfPi); }

float tweenSineInOut(float t) { return -0.5f * (std::cos(tweenfunction_detail::kPi * t) - 1); }

float tweenQuadIn(float t) { return t * t; }

float tweenQuadOut(float t) { return -1 * t * (t - 2); }

float tweenQuadInOut(float t) {
  float u = t * 2;
  if (u < 1) return 0.5f * u * u;
  --u;
  // At t = 0.5, u becomes 0 and this gives -0.5 * (0 - 1) = 0.5, which matches the first half's
  // end.
  return -0.5f * (u * (u - 2) - 1);
}

float tweenCubicIn(float t) { return t * t * t; }

float tweenCubicOut(float t) {
  const float u = t - 1;
  return u * u * u + 1;
}

float tweenCubicInOut(float t) {
  float u = t * 2;
  if (u < 1) return 0.5f * u * u * u;
  // Shifts the second half to u in -1..0, so t = 1 gives u = 0 and 0.5 * 2 = 1.
  u -= 2;
  return 0.5f * (u * u * u + 2);
}

float tweenQuartIn(float t) { return t * t * t * t; }

float tweenQuartInOut(float t) {
  float u = t * 2;
  if (u < 1) return 0.5f * u * u * u * u;
  u -= 2;
  return -0.5f * (u * u * u * u - 2);
}

float tweenQuintIn(float t) { return t * t * t * t * t; }

float tweenQuintOut(float t) {
  const float u = t - 1;
  return u * u * u * u * u + 1;
}

float tweenQuintInOut(float t) {
  float u = t * 2;
  if (u < 1) return 0.5f * u * u * u * u * u;
  u -= 2;
  return 0.5f * (u * u * u * u * u + 2);
}

// Without the t == 0 case, t = 0 would give 2^-10 - 0.001, about -0.0000234.
float tweenExpoIn(float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; }

// Without the t == 1 case, t = 1 would give 1 - 2^-10, about 0.99902.
float tweenExpoOut(float t) { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }

float tweenExpoInOut(float t) {
  const float u = t * 2;
  // Gives about 0.00049 at t = 0; the other branch gives about 0.99951 at t = 1.
  if (u < 1) return 0.5f * std::pow(2.0f, 10 * (u - 1));
  return 0.5f * (-std::pow(2.0f, -10 * (u - 1)) + 2);
}

// Takes the root in double. For |t| > 1, 1 - t*t is negative and the result is NaN.
float tweenCircIn(float t) { return static_cast<float>(-1 * (std::sqrt(static_cast<double>(1 - t * t)) - 1)); }

float tweenCircOut(float t) {
  const float u = t - 1;
  return std::sqrt(1 - u * u);
}

float tweenCircInOut(float t) {
  float u = t * 2;
  if (u < 1) return static_cast<float>(-0.5 * (std::sqrt(static_cast<double>(1 - u * u)) - 1));
  u -= 2;
  return static_cast<float>(0.5 * (std::sqrt(static_cast<double>(1 - u * u)) + 1));
}

float tweenElasticIn(float t, float period) {
  // The ends are returned exactly; the formula alone does not land on 0 and 1.
  if (t == 0 || t == 1) return t;
  // This quarter-period phase shift puts the sine at -1 at the end of In. At t = 1, u = 0 and
  // sin(-pi/2) = -1, so the formula tends to 1.
  const float s = period / 4;
  const float u = t - 1;
  return -std::pow(2.0f, 10 * u) * std::sin((u - s) * tweenfunction_detail::kTwoPi / period);
}

float tweenElasticOut(float t, float period) {
  if (t == 0 || t == 1) return t;
  const float s = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * tweenfunction_detail::kTwoPi / period) + 1;
}

float tweenElasticInOut(float t, float period) {
  if (t == 0 || t == 1) return t;
  // Only InOut substitutes a period for 0; In and Out divide by it as given.
  if (period == 0) period = 0.45f;
  const float s = period / 4;
  const float u = t * 2 - 1;
  const float wave = std::sin((u - s) * tweenfunction_detail::kTwoPi / period);
  // u runs from -1 to 1. The growing exponential is used below 0 and the decaying one from 0 up.
  if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * wave;
  return std::pow(2.0f, -10 * u) * wave * 0.5f + 1;
}

float tweenBackIn(float t) {
  constexpr float overshoot = tweenfunction_detail::kBackOvershoot;
  // Equals 1 at t = 1. It dips to about -0.1 near t = 0.42 before rising.
  return t * t * ((overshoot + 1) * t - overshoot);
}

float tweenBackOut(float t) {
  constexpr float overshoot = tweenfunction_detail::kBackOvershoot;
  const float u = t - 1;
  // The mirror of BackIn: it rises to about 1.1 before settling at 1.
  return u * u * ((overshoot + 1) * u + overshoot) + 1;
}

float tweenBackInOut(float t) {
  constexpr float overshoot = tweenfunction_detail::kBackInOutOvershoot;
  float u = t * 2;
  if (u < 1) return (u * u * ((overshoot + 1) * u - overshoot)) / 2;
  u -= 2;
  return (u * u * ((overshoot + 1) * u + overshoot)) / 2 + 1;
}

float tweenBounceTime(float t) {
  // The thresholds compare in double; the arcs are float.
  const double td = t;
  // 7.5625 is 2.75 squared, so this first arc reaches exactly 1 at t = 1/2.75, about 0.364.
  if (td < 1 / 2.75) return 7.5625f * t * t;
  if (td < 2 / 2.75) {
    // Each later arc is centred in its interval with its low point added on. Here the offset at t
    // = 2/2.75 is 0.5/2.75, and 7.5625 * (0.5/2.75)^2 = 0.25, so the arc rises from 0.75 to 1.
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (td < 2.5 / 2.75) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  // At t = 1 the offset is 0.125/2.75, which gives 0.015625 + 0.984375 = 1.
  return 7.5625f * t * t + 0.984375f;
}

// Mirrors the bounce in both time and value, so the bounces come at the start.
float tweenBounceIn(float t) { return 1 - tweenBounceTime(1 - t); }

float tweenBounceOut(float t) { return tweenBounceTime(t); }

float tweenBounceInOut(float t) {
  // At t = 0.5 the second branch gives tweenBounceTime(0) * 0.5 + 0.5 = 0.5, so the halves join.
  if (t < 0.5f) return (1 - tweenBounceTime(1 - t * 2)) * 0.5f;
  return tweenBounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

float tweenPowerIn(float t, float rate) { return std::pow(t, rate); }

// A rate of 0 gives an exponent of infinity.
float tweenPowerOut(float t, float rate) { return std::pow(t, 1 / rate); }

float tweenBezierAt(float p0, float p1, float p2, float p3, float t) {
  const float u = 1 - t;
  // The same Bernstein form as tweenCustom, with the four values given explicitly.
  return std::pow(u, 3.0f) * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + std::pow(t, 3.0f) * p3;
}

}  // namespace kite
