#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/ktUtils.h"

namespace {

TEST(KtUtilsAtof, CutsAfterSevenCharactersFollowingThePoint) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"3.14159265", std::atof("3.1415926")},
      {"  -2.5", -2.5},
      {"1.5e3", 1500.0},
      {"12.123456789e3", std::atof("12.1234567")},  // the exponent is cut away
      {"abc", 0.0},
      {"", 0.0},
      {"42", 42.0},
      {"7.", 7.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kite::utils::atof(c.text), c.expected) << c.text;
  }
}

TEST(KtUtilsAtof, NullGivesZero) { EXPECT_EQ(kite::utils::atof(nullptr), 0.0); }

TEST(KtUtilsAtof, LongTextsAreReadFromTheFirst255Characters) {
  // 300 digits: only the first 255 are read.
  const std::string digits(300, '1');
  EXPECT_EQ(kite::utils::atof(digits.c_str()), std::atof(digits.substr(0, 255).c_str()));

  // A point too late in the buffer to be cut after: the number stays whole.
  const std::string late = std::string(250, '0') + ".123";
  EXPECT_EQ(kite::utils::atof(late.c_str()), std::atof(late.substr(0, 255).c_str()));

  // A point at index 247 is the last one that cuts.
  const std::string edge = std::string(247, '0') + ".1234567891";
  EXPECT_EQ(kite::utils::atof(edge.c_str()), std::atof("0.1234567"));
}

TEST(KtUtilsNextPOT, RoundsUpToPowerOfTwo) {
  const uint32_t cases[][2] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}, {0xFFFFFFFFu, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kite::ktNextPOT(c[0]), c[1]) << c[0];
  }
}

TEST(KtUtilsVersion, IsFixed) { EXPECT_STREQ(kite::engineVersion(), "kite-1.0.0"); }

}  // namespace
