/*
 * Tests the dynamic attributes that map an input x to a float (fixed, random, curved and
 * oscillating), and the translator that builds them from script text. Most tests create an
 * attribute, set its properties, and compare getValue against numbers worked out by hand. Clones
 * come back with one reference, which the test drops with release. TranslatedAttribute compiles a
 * one-object script, runs the translator on its first node, and takes over the attribute left in
 * that node's context, releasing it when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ScriptTestSupport.h"
#include "base/RandomHelper.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSDynamicAttributeTranslator.h"

namespace kite {
namespace {

// Kept in double, so expected sines are computed in double and only narrowed to float where they
// are compared.
constexpr double TWO_PI = 2 * 3.141592653589793;

TEST(PSDynamicAttributeTest, FixedIgnoresXAndCopiesOnlyToItsKind) {
  PSDynamicAttributeFixed fixed;
  fixed.setValue(3.5f);
  for (float x : {-1.0f, 0.0f, 100.0f}) EXPECT_FLOAT_EQ(fixed.getValue(x), 3.5f);
  PSDynamicAttributeRandom other;
  // The random attribute's max keeps its default of 0, so copying onto a different kind, or onto
  // null, changes nothing.
  fixed.copyAttributesTo(&other);  // another kind: untouched
  fixed.copyAttributesTo(nullptr);
  EXPECT_FLOAT_EQ(other.getMax(), 0.0f);
  // The clone is a new object the test owns with a single reference, so it must be released
  // exactly once.
  PSDynamicAttribute* copy = fixed.clone();
  EXPECT_EQ(copy->getType(), DAT_FIXED);
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  EXPECT_FLOAT_EQ(copy->getValue(), 3.5f);
  copy->release();
}

TEST(PSDynamicAttributeTest, RandomDrawsFromTheSharedEngineBetweenItsBounds) {
  struct Case {
    float min, max;
  };
  for (const Case& c : {Case{1, 5}, Case{5, 1}, Case{-2, -2}}) {
    PSDynamicAttributeRandom random;
    random.setMin(c.min);
    random.setMax(c.max);
    // Seeding and then copying the shared engine gives replay the same state, so replay() yields
    // the draws getValue consumes, one per call; x plays no part.
    RandomHelper::getEngine().seed(42);
    std::mt19937 replay = RandomHelper::getEngine();
    for (int i = 0; i < 50; ++i) {
      const float value = random.getValue(static_cast<float>(i));
      // The 32-bit draw is scaled by 2^-32 into [0,1) and interpolated from min to max. For a draw
      // of 2^31 with bounds 1..5: 1 + 4 × 0.5 = 3. With swapped bounds 5..1 the same draw gives 5
      // − 4 × 0.5 = 3, so the value still stays between the bounds.
      const float expected = c.min + (c.max - c.min) * (static_cast<float>(replay()) * 0x1p-32f);
      EXPECT_EQ(value, expected);
      EXPECT_GE(value, std::min(c.min, c.max));
      EXPECT_LE(value, std::max(c.min, c.max));
    }
  }
}

// The curve is not processed here; its points were added in ascending x.
TEST(PSDynamicAttributeTest, LinearCurveFollowsTheSearchRule) {
  PSDynamicAttributeCurved curve;
  EXPECT_FLOAT_EQ(curve.getValue(1), 0);  // no points
  curve.addControlPoint(0, 0);
  curve.addControlPoint(1, 10);
  curve.addControlPoint(3, 20);
  struct Case {
    float x, value;
  };
  // Below the first point the first segment's slope extends the line: −1 gives 0 − 10 = −10. x = 2
  // lies midway between (1,10) and (3,20), giving 15. Past the last point the value holds at 20
  // rather than extrapolating.
  for (const Case& c : {Case{-1, -10}, Case{0, 0}, Case{0.5f, 5}, Case{1, 10}, Case{2, 15}, Case{3, 20}, Case{9, 20}})
    EXPECT_FLOAT_EQ(curve.getValue(c.x), c.value) << "x = " << c.x;

  PSDynamicAttributeCurved single;
  single.addControlPoint(2, 7);
  // With one point there is no segment, so every x returns that point's value.
  for (float x : {-5.0f, 2.0f, 5.0f}) EXPECT_FLOAT_EQ(single.getValue(x), 7);
}

TEST(PSDynamicAttributeTest, ProcessingSortsAndSetsTheRange) {
  PSDynamicAttributeCurved curve;
  curve.addControlPoint(3, 30);
  curve.addControlPoint(-1, 5);
  curve.addControlPoint(1, 10);
  EXPECT_FLOAT_EQ(curve.getRange(), 0);  // adding leaves the range alone
  // Sorting by x puts −1 first and 3 last, and the range becomes last x minus first x: 3 − (−1) =
  // 4.
  curve.processControlPoints();
  EXPECT_FLOAT_EQ(curve.getRange(), 4);
  EXPECT_FLOAT_EQ(curve.getControlPoints().front().x, -1);
  EXPECT_FLOAT_EQ(curve.getControlPoints().back().x, 3);
}

TEST(PSDynamicAttributeTest, SplineCurvePassesThroughItsPointsOverTheRange) {
  PSDynamicAttributeCurved curve(IT_SPLINE);
  EXPECT_FLOAT_EQ(curve.getValue(0.5f), 0);  // empty spline
  curve.addControlPoint(0, 1);
  curve.addControlPoint(1, 3);
  curve.addControlPoint(2, 2);
  // Processing sets the range to 2, which the spline needs for its parameter.
  curve.processControlPoints();
  // t = x / range, clamped to 1.
  EXPECT_FLOAT_EQ(curve.getValue(0), 1);
  // x = 1 gives t = 0.5, which lands exactly on the middle point's value of 3.
  EXPECT_FLOAT_EQ(curve.getValue(1), 3);
  EXPECT_FLOAT_EQ(curve.getValue(2), 2);
  // 50 / 2 = 25 is clamped to t = 1, the last point.
  EXPECT_FLOAT_EQ(curve.getValue(50), 2);
}

TEST(PSDynamicAttributeTest, OscillationSineAndSquare) {
  PSDynamicAttributeOscillate sine;  // no properties: sin(2 pi x)
  for (float x : {0.0f, 0.1f, 0.25f, 0.6f})
    EXPECT_FLOAT_EQ(sine.getValue(x), static_cast<float>(std::sin(TWO_PI * x))) << "x = " << x;

  PSDynamicAttributeOscillate shaped;
  shaped.setFrequency(0.5f);
  shaped.setPhase(0.3f);
  shaped.setBase(1);
  shaped.setAmplitude(2);
  // The value is base + amplitude × sin(phase + 2π × frequency × x). The phase is added in radians
  // outside the 2π factor, so x = 0.4 at frequency 0.5 gives 1 + 2·sin(0.3 + 2π·0.2).
  EXPECT_FLOAT_EQ(shaped.getValue(0.4f), static_cast<float>(1 + 2 * std::sin(0.3 + TWO_PI * 0.2)));

  PSDynamicAttributeOscillate square;
  square.setOscillationType(OSCT_SQUARE);
  square.setBase(1);
  square.setAmplitude(2);
  struct Case {
    float x, value;
  };
  // At exactly 0 the sine is 0: the low level.
  for (const Case& c : {Case{0, -1}, Case{0.1f, 3}, Case{0.25f, 3}, Case{0.6f, -1}, Case{0.75f, -1}})
    EXPECT_FLOAT_EQ(square.getValue(c.x), c.value) << "x = " << c.x;

  PSDynamicAttribute* copy = square.clone();
  // The clone keeps the square type, base and amplitude, giving the high level of 3 at a quarter
  // period.
  EXPECT_FLOAT_EQ(copy->getValue(0.25f), 3);
  copy->release();
}

TEST(PSDynamicAttributeTest, CalculateFallsBackToTheDefault) {
  // With no attribute the default is returned; otherwise the attribute's value at x is returned
  // and the default is ignored.
  EXPECT_FLOAT_EQ(PSDynamicAttributeHelper::calculate(nullptr, 1, 42), 42);
  PSDynamicAttributeFixed fixed;
  fixed.setValue(2);
  EXPECT_FLOAT_EQ(PSDynamicAttributeHelper::calculate(&fixed, 1, 42), 2);
}

// Translates the one object of `text` and takes the attribute over.
struct TranslatedAttribute {
  // If compilation fails, attribute stays null and the destructor skips the release.
  explicit TranslatedAttribute(const std::string& text) {
    const PSAbstractNodeList* nodes = script_test_support::compileText(compiler, text);
    if (nodes == nullptr) return;
    PSDynamicAttributeTranslator().translate(&compiler, nodes->front());
    // The translator leaves its new attribute in the node's context, and this wrapper holds the
    // only reference to it.
    attribute = static_cast<PSDynamicAttribute*>(nodes->front()->context);
  }
  ~TranslatedAttribute() {
    if (attribute != nullptr) attribute->release();
  }
  PSScriptCompiler compiler;
  PSDynamicAttribute* attribute = nullptr;
};

TEST(PSDynamicAttributeTranslatorTest, NamePicksTheKindAndPropertiesApplyToTheirKindOnly) {
  {
    // The random kind keeps min 4 and max 2 unordered, and it drops the oscillate_base property,
    // which belongs to another kind.
    TranslatedAttribute t("emission_rate dyn_random {\n min 4\n max 2\n oscillate_base 9\n}");
    ASSERT_EQ(t.attribute->getType(), DAT_RANDOM);
    auto* random = static_cast<PSDynamicAttributeRandom*>(t.attribute);
    EXPECT_FLOAT_EQ(random->getMin(), 4);
    EXPECT_FLOAT_EQ(random->getMax(), 2);
    EXPECT_EQ(t.attribute->getReferenceCount(), 1u);
  }
  {
    // The oscillate kind ignores min. "triangle" is not accepted, so the type stays sine, and the
    // non-number "x" leaves the amplitude at 1.
    TranslatedAttribute t(
        "velocity dyn_oscillate {\n min 3\n oscillate_type triangle\n oscillate_frequency 2\n"
        " oscillate_amplitude x\n}");
    ASSERT_EQ(t.attribute->getType(), DAT_OSCILLATE);
    auto* oscillate = static_cast<PSDynamicAttributeOscillate*>(t.attribute);
    EXPECT_EQ(oscillate->getOscillationType(), OSCT_SINE);
    EXPECT_FLOAT_EQ(oscillate->getFrequency(), 2);
    EXPECT_FLOAT_EQ(oscillate->getAmplitude(), 1);
  }
  {
    TranslatedAttribute t("velocity dyn_oscillate {\n oscillate_type square\n oscillate_base 5\n}");
    auto* oscillate = static_cast<PSDynamicAttributeOscillate*>(t.attribute);
    EXPECT_EQ(oscillate->getOscillationType(), OSCT_SQUARE);
    // With base 5 and the default amplitude of 1, a positive sine at 0.25 gives 5 + 1 = 6.
    EXPECT_FLOAT_EQ(oscillate->getValue(0.25f), 6);
  }
  // An unknown kind name, or none at all, falls back to a fixed attribute of 0 whose properties
  // are dropped.
  for (const char* text : {"velocity something {\n min 1\n}", "velocity {\n min 1\n}"}) {
    TranslatedAttribute t(text);
    ASSERT_EQ(t.attribute->getType(), DAT_FIXED) << text;
    EXPECT_FLOAT_EQ(t.attribute->getValue(), 0);
  }
}

TEST(PSDynamicAttributeTranslatorTest, CurvesAgreeWithTheirClones) {
  struct Case {
    const char* name;
    PSInterpolationType interpolation;
  };
  for (const Case& c : {Case{"dyn_curved_linear", IT_LINEAR}, Case{"dyn_curved_spline", IT_SPLINE}}) {
    SCOPED_TRACE(c.name);
    // Points in descending x; the ones with one or three numbers are skipped.
    TranslatedAttribute t(std::string("time_to_live ") + c.name +
                          " {\n control_point 4 40\n control_point 2 10\n control_point 7\n"
                          " control_point 1 2 3\n control_point 0 30\n}");
    ASSERT_EQ(t.attribute->getType(), DAT_CURVED);
    auto* curve = static_cast<PSDynamicAttributeCurved*>(t.attribute);
    EXPECT_EQ(curve->getInterpolationType(), c.interpolation);
    ASSERT_EQ(curve->getControlPoints().size(), 3u);
    EXPECT_FLOAT_EQ(curve->getRange(), 4);
    PSDynamicAttribute* copy = curve->clone();
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 9.0f})
      EXPECT_FLOAT_EQ(curve->getValue(x), copy->getValue(x)) << "x = " << x;
    // The linear curve holds the last point's value past its end, and the spline clamps t = 9 / 4
    // to 1, so both give 40.
    EXPECT_FLOAT_EQ(curve->getValue(9), 40);  // the point with the largest x
    copy->release();
  }
}

}  // namespace
}  // namespace kite
