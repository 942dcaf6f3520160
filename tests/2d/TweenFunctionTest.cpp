/*
 * Checks the engine's tween curves against double-precision reference formulas. The main test
 * walks the `curveCases` table, where each entry pairs a `TweenType` with its reference lambda
 * and, optionally, the curve it mirrors. It samples eleven points and calls `tweenTo` with no
 * parameters, expecting each result within 2e-5 of both the reference and the reflected mirror.
 * The remaining tests pin behaviour the table cannot reach: the fallback for unknown type numbers,
 * exact end values, elastic periods, back overshoot, bounce joins and Custom Bezier parameters.
 */
#include "2d/TweenFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using kite::TweenType;

// Reference curves in double precision, written from the formulas rather
// than from the engine's code.
const double kPi = 3.14159265358979323846;

// Four parabolas with coefficient 2.75 squared, each reaching 1 at its right-hand threshold. For
// example, at t = 2/2.75 the second arc gives 7.5625 * (0.5/2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
double bounceRef(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * std::pow(t - 1.5 / 2.75, 2) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * std::pow(t - 2.25 / 2.75, 2) + 0.9375;
  return 7.5625 * std::pow(t - 2.625 / 2.75, 2) + 0.984375;
}

double elasticInRef(double t, double p) {
  if (t == 0 || t == 1) return t;
  const double u = t - 1;
  return -std::pow(2, 10 * u) * std::sin((u - p / 4) * 2 * kPi / p);
}

// A sine whose amplitude 2^(-10t) decays, added to 1 so the curve settles there.
double elasticOutRef(double t, double p) {
  if (t == 0 || t == 1) return t;
  return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}

// Maps t onto u in [-1, 1] and uses a growing half before the midpoint and a decaying half after
// it. At t = 0.5, u = 0 and the wave is sin(-π/2) = -1, so the second branch gives 0.5.
double elasticInOutRef(double t, double p) {
  if (t == 0 || t == 1) return t;
  const double u = 2 * t - 1;
  const double wave = std::sin((u - p / 4) * 2 * kPi / p);
  return u < 0 ? -0.5 * std::pow(2, 10 * u) * wave : std::pow(2, -10 * u) * wave * 0.5 + 1;
}

// In and out halves built from one rising curve, as the in-out curves are.
double inOut(double t, const std::function<double(double)>& in) {
  // Runs the rising curve at double speed for the first half, then reflects it for the second
  // half. For quadratic at t = 0.75, this gives 1 - 0.5 * in(0.5) = 1 - 0.125 = 0.875.
  return t < 0.5 ? 0.5 * in(2 * t) : 1 - 0.5 * in(2 - 2 * t);
}

struct CurveCase {
  TweenType type;
  std::function<double(double)> reference;
  // The curve whose reflection this one is: f(t) = 1 - mirror(1 - t).
  std::optional<TweenType> mirror;
};

// Traces show the enum's integer value, since no names are available here.
std::string typeName(TweenType type) { return std::to_string(static_cast<int>(type)); }

// The static table is built on the first call, and later calls return that same vector.
const std::vector<CurveCase>& curveCases() {
  // These constants are captured by value into the Back lambdas, so the static table keeps copies
  // after this call returns.
  const double back = 1.70158;
  const double backInOut = 2.5949094;
  static const std::vector<CurveCase> cases = {
      {TweenType::Linear, [](double t) { return t; }, TweenType::Linear},
      {TweenType::SineIn, [](double t) { return 1 - std::cos(t * kPi / 2); }, TweenType::SineOut},
      {TweenType::SineOut, [](double t) { return std::sin(t * kPi / 2); }, TweenType::SineIn},
      {TweenType::SineInOut, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }, TweenType::SineInOut},
      {TweenType::QuadIn, [](double t) { return t * t; }, TweenType::QuadOut},
      {TweenType::QuadOut, [](double t) { return -t * (t - 2); }, TweenType::QuadIn},
      {TweenType::QuadInOut, [](double t) { return inOut(t, [](double u) { return u * u; }); }, TweenType::QuadInOut},
      {TweenType::CubicIn, [](double t) { return std::pow(t, 3); }, TweenType::CubicOut},
      {TweenType::CubicOut, [](double t) { return std::pow(t - 1, 3) + 1; }, TweenType::CubicIn},
      {TweenType::CubicInOut, [](double t) { return inOut(t, [](double u) { return std::pow(u, 3); }); },
       TweenType::CubicInOut},
      {TweenType::QuartIn, [](double t) { return std::pow(t, 4); }, TweenType::QuartOut},
      {TweenType::QuartOut, [](double t) { return -(std::pow(t - 1, 4) - 1); }, TweenType::QuartIn},
      {TweenType::QuartInOut, [](double t) { return inOut(t, [](double u) { return std::pow(u, 4); }); },
       TweenType::QuartInOut},
      {TweenType::QuintIn, [](double t) { return std::pow(t, 5); }, TweenType::QuintOut},
      {TweenType::QuintOut, [](double t) { return std::pow(t - 1, 5) + 1; }, TweenType::QuintIn},
      {TweenType::QuintInOut, [](double t) { return inOut(t, [](double u) { return std::pow(u, 5); }); },
       TweenType::QuintInOut},
      // ExpoIn is shifted down by 0.001, so it is no exact mirror of ExpoOut.
      {TweenType::ExpoIn, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)) - 0.001; }, std::nullopt},
      {TweenType::ExpoOut, [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }, std::nullopt},
      {TweenType::ExpoInOut,
       [](double t) {
         // There is no special case at the ends, so t = 0 gives 0.5 * 2^-10 = 0.00048828125 and t
         // = 1 gives 1 minus that. `ExponentialEnds` checks exactly these values.
         const double u = 2 * t;
         return u < 1 ? 0.5 * std::pow(2, 10 * (u - 1)) : 0.5 * (2 - std::pow(2, -10 * (u - 1)));
       },
       TweenType::ExpoInOut},
      {TweenType::CircIn, [](double t) { return 1 - std::sqrt(1 - t * t); }, TweenType::CircOut},
      {TweenType::CircOut, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }, TweenType::CircIn},
      {TweenType::CircInOut, [](double t) { return inOut(t, [](double u) { return 1 - std::sqrt(1 - u * u); }); },
       TweenType::CircInOut},
      {TweenType::ElasticIn, [](double t) { return elasticInRef(t, 0.3); }, TweenType::ElasticOut},
      {TweenType::ElasticOut, [](double t) { return elasticOutRef(t, 0.3); }, TweenType::ElasticIn},
      {TweenType::ElasticInOut, [](double t) { return elasticInOutRef(t, 0.3); }, TweenType::ElasticInOut},
      {TweenType::BackIn, [back](double t) { return t * t * ((back + 1) * t - back); }, TweenType::BackOut},
      {TweenType::BackOut, [back](double t) { return std::pow(t - 1, 2) * ((back + 1) * (t - 1) + back) + 1; },
       TweenType::BackIn},
      {TweenType::BackInOut,
       [backInOut](double t) { return inOut(t, [backInOut](double u) { return u * u * ((backInOut + 1) * u - backInOut); }); },
       TweenType::BackInOut},
      {TweenType::BounceIn, [](double t) { return 1 - bounceRef(1 - t); }, TweenType::BounceOut},
      {TweenType::BounceOut, [](double t) { return bounceRef(t); }, TweenType::BounceIn},
      {TweenType::BounceInOut, [](double t) { return inOut(t, [](double u) { return 1 - bounceRef(1 - u); }); },
       TweenType::BounceInOut},
  };
  return cases;
}

TEST(TweenFunctionTest, EveryCurveMatchesItsFormulaAndItsMirror) {
  // The points include both ends and 0.5, where each in-out curve switches halves.
  const float points[] = {0.0f, 0.1f, 0.25f, 0.3f, 0.42f, 0.5f, 0.6f, 0.75f, 0.9f, 0.97f, 1.0f};
  ASSERT_EQ(curveCases().size(), 31u);  // every type but Custom
  for (const CurveCase& c : curveCases()) {
    for (float t : points) {
      SCOPED_TRACE("type " + typeName(c.type) + " at t=" + std::to_string(t));
      // A null parameter pointer leaves elastic curves at their default period of 0.3.
      const float value = kite::tweenTo(t, c.type, nullptr);
      // The 2e-5 tolerance absorbs the gap between float evaluation and the double references.
      EXPECT_NEAR(value, c.reference(t), 2e-5);
      if (c.mirror) {
        // For example, QuadIn(0.3) = 0.09 and QuadOut(0.7) = 0.91, and 1 - 0.91 = 0.09.
        EXPECT_NEAR(value, 1 - kite::tweenTo(1 - t, *c.mirror, nullptr), 2e-5);
      }
    }
  }
}

// The cast numbers 3, 31 and -2 are expected to hit the fallback, and `EXPECT_EQ` requires
// bit-identical results.
TEST(TweenFunctionTest, UnknownTypeNumbersFallBackToSineInOut) {
  for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
    const float sine = kite::tweenSineInOut(t);
    EXPECT_EQ(kite::tweenTo(t, static_cast<TweenType>(3), nullptr), sine);
    EXPECT_EQ(kite::tweenTo(t, static_cast<TweenType>(31), nullptr), sine);
    EXPECT_EQ(kite::tweenTo(t, static_cast<TweenType>(-2), nullptr), sine);
  }
}

TEST(TweenFunctionTest, ExponentialEnds) {
  // At t = 1, 2^0 - 0.001 gives 0.999, so ExpoIn never quite reaches 1.
  EXPECT_FLOAT_EQ(kite::tweenExpoIn(1), 0.999f);
  EXPECT_EQ(kite::tweenExpoIn(0), 0.0f);
  EXPECT_EQ(kite::tweenExpoOut(0), 0.0f);
  EXPECT_EQ(kite::tweenExpoOut(1), 1.0f);
  EXPECT_EQ(kite::tweenExpoInOut(0), 0.00048828125f);
  EXPECT_EQ(kite::tweenExpoInOut(1), 1 - 0.00048828125f);
}

TEST(TweenFunctionTest, ElasticPeriods) {
  for (float period : {0.0f, 0.3f, 0.7f}) {
    EXPECT_EQ(kite::tweenElasticIn(0, period), 0.0f);
    EXPECT_EQ(kite::tweenElasticIn(1, period), 1.0f);
    EXPECT_EQ(kite::tweenElasticOut(0, period), 0.0f);
    EXPECT_EQ(kite::tweenElasticOut(1, period), 1.0f);
    EXPECT_EQ(kite::tweenElasticInOut(0, period), 0.0f);
    EXPECT_EQ(kite::tweenElasticInOut(1, period), 1.0f);
  }
  // The first parameter is the period; without parameters it is 0.3.
  float params[] = {0.7f};
  // The single float in `params` is read as the period.
  EXPECT_NEAR(kite::tweenTo(0.4f, TweenType::ElasticOut, params), elasticOutRef(0.4, 0.7), 2e-5);
  EXPECT_NEAR(kite::tweenTo(0.4f, TweenType::ElasticIn, params), elasticInRef(0.4, 0.7), 2e-5);
  EXPECT_NEAR(kite::tweenTo(0.4f, TweenType::ElasticInOut, params), elasticInOutRef(0.4, 0.7), 2e-5);
  // A zero period: InOut falls back to 0.45, In and Out divide by zero.
  EXPECT_NEAR(kite::tweenElasticInOut(0.3f, 0), elasticInOutRef(0.3, 0.45), 2e-5);
  // A zero period makes the sine's argument divide by zero, so the result is NaN.
  EXPECT_TRUE(std::isnan(kite::tweenElasticIn(0.5f, 0)));
  EXPECT_TRUE(std::isnan(kite::tweenElasticOut(0.5f, 0)));
}

TEST(TweenFunctionTest, BackOvershootsBothWays) {
  // At 0.42, BackIn gives 0.1764 * (2.70158 * 0.42 - 1.70158) ≈ -0.100, and BackOut(0.58) is its
  // mirror at ≈ 1.100.
  EXPECT_LT(kite::tweenBackIn(0.42f), -0.09f);
  EXPECT_GT(kite::tweenBackOut(0.58f), 1.09f);
  EXPECT_EQ(kite::tweenBackOut(1), 1.0f);
}

TEST(TweenFunctionTest, BounceArcsMeetAtTheirThresholds) {
  // Each arc should equal 1 at its threshold and stay within 2e-3 just before it, so the curve has
  // no jump where arcs meet.
  const double edges[] = {1 / 2.75, 2 / 2.75, 2.5 / 2.75, 1.0};
  for (double edge : edges) {
    EXPECT_NEAR(kite::tweenBounceTime(static_cast<float>(edge)), 1.0f, 1e-5) << edge;
    EXPECT_NEAR(kite::tweenBounceTime(static_cast<float>(edge - 1e-4)), 1.0f, 2e-3) << edge;
  }
  // These are the vertices of the second to fourth arcs, where each bounce bottoms out at its
  // added constant.
  EXPECT_FLOAT_EQ(kite::tweenBounceTime(1.5f / 2.75f), 0.75f);
  EXPECT_FLOAT_EQ(kite::tweenBounceTime(2.25f / 2.75f), 0.9375f);
  EXPECT_FLOAT_EQ(kite::tweenBounceTime(2.625f / 2.75f), 0.984375f);
}

TEST(TweenFunctionTest, CustomIsABezierOverItsOddParameters) {
  for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
    // With no parameters, Custom returns t unchanged.
    EXPECT_EQ(kite::tweenTo(t, TweenType::Custom, nullptr), t);
    // Only floats 1, 3, 5 and 7 count: the even ones must not be read.
    float linear[] = {99, 0, 99, 1.0f / 3, 99, 2.0f / 3, 99, 1};
    // The odd floats 0, 1/3, 2/3 and 1 make the cubic Bezier equal t exactly. Any 99 that was read
    // would move the result far outside 1e-6.
    EXPECT_NEAR(kite::tweenTo(t, TweenType::Custom, linear), t, 1e-6);
  }
  float easeIn[] = {0, 0, 0, 0, 0, 0.5f, 0, 1};
  const double t = 0.4;
  // The odd floats are 0, 0, 0.5 and 1, so at 0.4 the result is 3 * 0.5 * 0.16 * 0.6 + 0.064 =
  // 0.144 + 0.064 = 0.208.
  EXPECT_NEAR(kite::tweenTo(0.4f, TweenType::Custom, easeIn), 3 * 0.5 * t * t * (1 - t) + t * t * t, 1e-6);
}

TEST(TweenFunctionTest, RateAndBezierCurves) {
  EXPECT_FLOAT_EQ(kite::tweenPowerIn(0.5f, 2), 0.25f);
  // PowerOut of 0.25 with rate 2 is expected to give 0.5.
  EXPECT_FLOAT_EQ(kite::tweenPowerOut(0.25f, 2), 0.5f);
  // The four control values come first and t comes last, so t = 0 and t = 1 give the first and
  // last control values.
  EXPECT_FLOAT_EQ(kite::tweenBezierAt(0, 0.2f, 0.8f, 1, 0), 0.0f);
  EXPECT_FLOAT_EQ(kite::tweenBezierAt(0, 0.2f, 0.8f, 1, 1), 1.0f);
  const double t = 0.3, u = 0.7;
  // The Bernstein sum at t = 0.3 is 0.0343 + 0.0882 + 0.1512 + 0.0243 = 0.298.
  EXPECT_NEAR(kite::tweenBezierAt(0.1f, 0.2f, 0.8f, 0.9f, 0.3f),
              u * u * u * 0.1 + 3 * t * u * u * 0.2 + 3 * t * t * u * 0.8 + t * t * t * 0.9, 1e-6);
}

}  // namespace
