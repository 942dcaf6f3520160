/*
 * Tests the shared random engine and the draw helpers built on it. It checks the range each draw
 * keeps, how many 32-bit engine outputs a float or double draw takes and how they are scaled, and
 * that the largest possible draw stays below the maximum.
 */
#include <gtest/gtest.h>

#include "base/RandomHelper.h"

namespace {

TEST(RandomHelper, EngineIsShared) { EXPECT_EQ(&kite::RandomHelper::getEngine(), &kite::RandomHelper::getEngine()); }

TEST(RandomHelper, DrawsStayInRange) {
  bool sawNegative = false;
  for (int i = 0; i < 2000; ++i) {
    const float unit = kite::rand_0_1();
    EXPECT_GE(unit, 0.0f);
    EXPECT_LT(unit, 1.0f);

    const float signedUnit = kite::rand_minus1_1();
    EXPECT_GE(signedUnit, -1.0f);
    EXPECT_LT(signedUnit, 1.0f);
    // Shows that the signed draw really uses its negative half, not only [0, 1).
    sawNegative = sawNegative || signedUnit < 0.0f;

    const double real = kite::RandomHelper::random_real(2.0, 3.0);
    EXPECT_GE(real, 2.0);
    EXPECT_LT(real, 3.0);

    const int n = kite::RandomHelper::random_int(-2, 2);
    EXPECT_GE(n, -2);
    EXPECT_LE(n, 2);
  }
  EXPECT_TRUE(sawNegative);
}

TEST(RandomHelper, FloatDrawUsesOneOutputDoubleDrawUsesTwo) {
  // Replaying a copy of the engine shows how many outputs each draw takes
  // and how they are scaled.
  std::mt19937 replay = kite::RandomHelper::getEngine();
  // The float draw takes one output, scales it by 2^-32 into [0, 1), and maps that onto [10, 20).
  const float f = kite::RandomHelper::random_real(10.0f, 20.0f);
  EXPECT_FLOAT_EQ(f, 10.0f + 10.0f * static_cast<float>(replay() * 0x1p-32));

  const uint64_t low = replay();
  const uint64_t high = replay();
  const double d = kite::RandomHelper::random_real(0.0, 1.0);
  // The double draw takes two outputs, the second as the high 32 bits. The engines matching
  // afterwards shows that no further output was used.
  EXPECT_DOUBLE_EQ(d, static_cast<double>((high << 32) | low) * 0x1p-64);
  EXPECT_EQ(replay, kite::RandomHelper::getEngine());
}

TEST(RandomHelper, LargestDrawStaysBelowMax) {
  using kite::random_helper_detail::scaleToRange;
  const double largest32 = 0xFFFFFFFFu * 0x1p-32;
  // 1 - 2^-32 rounds to 1.0 as a float, yet the result must still land below the maximum; an empty
  // range gives its one value.
  EXPECT_LT(scaleToRange(0.0f, 1.0f, largest32), 1.0f);
  EXPECT_LT(scaleToRange(-1.0f, 1.0f, largest32), 1.0f);
  EXPECT_LT(scaleToRange(0.0, 1.0, 0xFFFFFFFFFFFFFFFFull * 0x1p-64), 1.0);
  EXPECT_EQ(scaleToRange(2.0f, 4.0f, 0.5), 3.0f);
  EXPECT_EQ(scaleToRange(5.0f, 5.0f, 0.9), 5.0f);
}

}  // namespace
