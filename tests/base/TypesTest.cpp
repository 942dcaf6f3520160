/*
 * Checks the named colour constants, the conversions between Color3B, Color4B and Color4F,
 * byte-against-float equality and the BlendFunc presets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Types.h"

namespace kite {

TEST(TypesTest, NamedColours) {
  EXPECT_EQ(Color3B::ORANGE, Color3B(255, 127, 0));
  EXPECT_EQ(Color3B::GRAY, Color3B(166, 166, 166));
  EXPECT_EQ(Color4B::BLACK, Color4B(0, 0, 0, 255));
  EXPECT_EQ(Color4B::MAGENTA, Color4B(255, 0, 255, 255));
  EXPECT_EQ(Color4F::ORANGE, Color4F(1, 0.5f, 0, 1));
  EXPECT_EQ(Color4F::GRAY.r, 0.65f);
  EXPECT_EQ(Color4F::YELLOW, Color4F(1, 1, 0, 1));
  // A default Color3B equals black, while a default Color4B or Color4F also has zero alpha.
  EXPECT_EQ(Color3B(), Color3B::BLACK);
  EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
  EXPECT_EQ(Color4F(), Color4F(0, 0, 0, 0));
}

TEST(TypesTest, Conversions) {
  EXPECT_EQ(Color4B(Color3B(1, 2, 3)), Color4B(1, 2, 3, 255));
  // Float-to-byte conversion truncates: 0.5 * 255 = 127.5 becomes 127, not 128.
  EXPECT_EQ(Color4B(Color4F(1, 0.5f, 0, 1)), Color4B(255, 127, 0, 255));
  // 1.5 * 255 = 382 keeps its low 8 bits.
  EXPECT_EQ(Color4B(Color4F(1.5f, 0, 0, 1)).r, 126);
  // Channels far out of range or NaN do not overflow the integer conversion.
  EXPECT_EQ(Color4B(Color4F(1e30f, -1e30f, NAN, 1)), Color4B(0, 0, 0, 255));
  // A NaN channel makes byte-against-float equality false.
  EXPECT_FALSE(Color4B(0, 0, 0, 255) == Color4F(NAN, 0, 0, 1));

  Color4F gray(Color3B::GRAY);
  EXPECT_FLOAT_EQ(gray.r, 166.0f / 255.0f);
  // Converting Color3B::GRAY gives 166/255, about 0.651, which differs from the 0.65 of
  // Color4F::GRAY.
  EXPECT_NE(gray.r, Color4F::GRAY.r);
  EXPECT_EQ(gray.a, 1.0f);
}

TEST(TypesTest, ByteAgainstFloatComparison) {
  EXPECT_TRUE(Color4B(255, 127, 0, 255) == Color4F(1, 0.5f, 0, 1));
  EXPECT_FALSE(Color4B(255, 127, 0, 255) != Color4F(1, 0.5f, 0, 1));
  // Comparison truncates the same way conversion does, so 128 does not match 0.5.
  EXPECT_TRUE(Color4B(255, 128, 0, 255) != Color4F(1, 0.5f, 0, 1));
  // Out-of-range floats never match, even where the byte conversion wraps.
  EXPECT_FALSE(Color4B(126, 0, 0, 255) == Color4F(1.5f, 0, 0, 1));
  EXPECT_FALSE(Color4B(0, 0, 0, 255) == Color4F(-0.5f, 0, 0, 1));
  EXPECT_TRUE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 5));
}

TEST(TypesTest, BlendPresets) {
  EXPECT_EQ(BlendFunc::DISABLE.src, GLenum(GL_ONE));
  EXPECT_EQ(BlendFunc::DISABLE.dst, GLenum(GL_ZERO));
  EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{0x0302, 0x0303}));
  EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
  EXPECT_NE(BlendFunc::ADDITIVE, BlendFunc::DISABLE);
  EXPECT_TRUE(STD_STRING_EMPTY.empty());
}

}  // namespace kite
