/*
 * Tests the Vec2, Vec3 and Vec4 value types: zero defaults, named constants, arithmetic, products,
 * angles, rotation about a pivot, normalization, epsilon equality and component-wise clamping. The
 * expected values are worked by hand. The normalization tests check the edge cases exactly: zero,
 * unit and very short vectors must come back unchanged.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace kite {

TEST(VectorTest, DefaultsAreZero) {
  EXPECT_TRUE(Vec2().isZero());
  EXPECT_TRUE(Vec3().isZero());
  EXPECT_TRUE(Vec4().isZero());
  EXPECT_EQ(Vec2::ZERO, Vec2(0, 0));
}

TEST(VectorTest, AnchorConstants) {
  EXPECT_EQ(Vec2::ANCHOR_MIDDLE, Vec2(0.5f, 0.5f));
  EXPECT_EQ(Vec2::ANCHOR_BOTTOM_LEFT, Vec2(0, 0));
  EXPECT_EQ(Vec2::ANCHOR_TOP_LEFT, Vec2(0, 1));
  EXPECT_EQ(Vec2::ANCHOR_BOTTOM_RIGHT, Vec2(1, 0));
  EXPECT_EQ(Vec2::ANCHOR_TOP_RIGHT, Vec2(1, 1));
  EXPECT_EQ(Vec2::ANCHOR_MIDDLE_LEFT, Vec2(0, 0.5f));
  EXPECT_EQ(Vec2::ANCHOR_MIDDLE_RIGHT, Vec2(1, 0.5f));
  EXPECT_EQ(Vec2::ANCHOR_MIDDLE_TOP, Vec2(0.5f, 1));
  EXPECT_EQ(Vec2::ANCHOR_MIDDLE_BOTTOM, Vec2(0.5f, 0));
  EXPECT_EQ(Vec3::UNIT_Z, Vec3(0, 0, 1));
}

TEST(VectorTest, Vec2Arithmetic) {
  Vec2 a(1, 2), b(3, -4);
  EXPECT_EQ(a + b, Vec2(4, -2));
  EXPECT_EQ(a - b, Vec2(-2, 6));
  EXPECT_EQ(-a, Vec2(-1, -2));
  EXPECT_EQ(a * 2, Vec2(2, 4));
  EXPECT_EQ(2 * a, Vec2(2, 4));
  EXPECT_EQ(b / 2, Vec2(1.5f, -2));
  Vec2 c = a;
  c += b;
  c -= Vec2(1, 1);
  c *= 2;
  EXPECT_EQ(c, Vec2(6, -6));
  EXPECT_FLOAT_EQ(a.dot(b), -5);
  // The 2D cross is a.x * b.y - a.y * b.x = 1 * -4 - 2 * 3 = -10.
  EXPECT_FLOAT_EQ(a.cross(b), -10);
  EXPECT_FLOAT_EQ(b.length(), 5);
  EXPECT_FLOAT_EQ(b.lengthSquared(), 25);
  // The difference is (2, -6), so the squared distance is 4 + 36 = 40.
  EXPECT_FLOAT_EQ(a.distance(b), std::sqrt(40.0f));
  EXPECT_FLOAT_EQ(a.distanceSquared(b), 40);
  EXPECT_EQ(a.lerp(b, 0.5f), Vec2(2, -1));
  EXPECT_EQ(a.getMidpoint(b), Vec2(2, -1));
  EXPECT_EQ(Vec2(1, 0).getPerp(), Vec2(0, 1));
  EXPECT_EQ(Vec2(1, 0).getRPerp(), Vec2(0, -1));
}

TEST(VectorTest, Vec2Angles) {
  EXPECT_NEAR(Vec2(0, 1).getAngle(), M_PI / 2, 1e-6);
  // The angle is signed: counterclockwise from the first vector to the second is positive.
  EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, 1)), M_PI / 2, 1e-6);
  EXPECT_NEAR(Vec2(0, 1).getAngle(Vec2(1, 0)), -M_PI / 2, 1e-6);
  EXPECT_NEAR(Vec2::angle(Vec2(1, 0), Vec2(-1, 0)), M_PI, 1e-6);

  Vec2 p(2, 1);
  // The offset from the pivot (1, 1) is (1, 0); a quarter turn makes it (0, 1), and adding the
  // pivot back gives (1, 2).
  p.rotate(Vec2(1, 1), float(M_PI / 2));
  EXPECT_NEAR(p.x, 1, 1e-6);
  EXPECT_NEAR(p.y, 2, 1e-6);
  Vec2 q = Vec2(2, 1).rotateByAngle(Vec2(1, 1), float(M_PI / 2));
  EXPECT_TRUE(q.fuzzyEquals(Vec2(1, 2), 1e-6f));
}

TEST(VectorTest, NormalizeKeepsZeroAndUnitVectors) {
  Vec2 zero2;
  zero2.normalize();
  EXPECT_TRUE(zero2.isZero());
  Vec3 zero3;
  zero3.normalize();
  EXPECT_TRUE(zero3.isZero());

  // Squared length exactly 1: untouched to the bit.
  Vec2 unit2(0.6f, 0.8f);
  // Guards the premise that 0.6 squared plus 0.8 squared rounds to exactly 1 in float.
  ASSERT_EQ(unit2.x * unit2.x + unit2.y * unit2.y, 1.0f);
  Vec2 n2 = unit2.getNormalized();
  // Comparing bytes catches even a rescale that changes the lowest bits.
  EXPECT_EQ(std::memcmp(&n2, &unit2, sizeof n2), 0);

  // Tiny vectors stay as they are rather than blowing up.
  Vec3 tiny(1e-38f, 0, 0);
  tiny.normalize();
  EXPECT_EQ(tiny.x, 1e-38f);

  Vec3 v(3, 0, 4);
  // normalize returns the vector itself.
  EXPECT_EQ(&v.normalize(), &v);
  EXPECT_NEAR(v.x, 0.6f, 1e-7);
  EXPECT_NEAR(v.z, 0.8f, 1e-7);
  Vec2 w = Vec2(0, -7).getNormalized();
  EXPECT_EQ(w, Vec2(0, -1));
}

TEST(VectorTest, Vec2EqualsIsStrictlyWithinEpsilon) {
  // The epsilon test is strict, so a difference of exactly FLT_EPSILON fails.
  EXPECT_FALSE(Vec2(0, 0).equals(Vec2(FLT_EPSILON, 0)));
  EXPECT_FALSE(Vec2(0, 0).equals(Vec2(0, FLT_EPSILON)));
  EXPECT_TRUE(Vec2(0, 0).equals(Vec2(1e-8f, 0)));
  EXPECT_TRUE(Vec2(3, 4).equals(Vec2(3, 4)));
}

TEST(VectorTest, Vec3CrossDotAndSubtract) {
  Vec3 dst;
  Vec3::cross(Vec3::UNIT_X, Vec3::UNIT_Y, &dst);
  EXPECT_EQ(dst, Vec3::UNIT_Z);
  Vec3::cross(Vec3(1, 2, 3), Vec3(4, 5, 6), &dst);
  // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
  EXPECT_EQ(dst, Vec3(-3, 6, -3));
  // In place: this = this x v.
  Vec3 a(1, 2, 3);
  a.cross(Vec3(4, 5, 6));
  EXPECT_EQ(a, Vec3(-3, 6, -3));

  EXPECT_FLOAT_EQ(Vec3::dot(Vec3(1, 2, 3), Vec3(4, 5, 6)), 32);
  EXPECT_FLOAT_EQ(Vec3(1, 2, 3).dot(Vec3(4, 5, 6)), 32);
  Vec3::subtract(Vec3(1, 2, 3), Vec3(4, 5, 6), &dst);
  EXPECT_EQ(dst, Vec3(-3, -3, -3));
  EXPECT_FLOAT_EQ(Vec3(1, 2, 3).distance(Vec3(3, 5, 9)), 7);
  // (2, 4, 6) - (1, 1, 1) = (1, 3, 5).
  EXPECT_EQ(Vec3(1, 2, 3) * 2 - Vec3(1, 1, 1) / 1, Vec3(1, 3, 5));
}

TEST(VectorTest, Vec4InPlaceArithmeticAndClamp) {
  Vec4 v(1, 2, 3, 4);
  v.add(Vec4(1, 1, 1, 1));
  v.subtract(Vec4(0, 1, 2, 3));
  v.scale(2);
  // (1, 2, 3, 4) + 1 = (2, 3, 4, 5), minus (0, 1, 2, 3) gives (2, 2, 2, 2), and doubling gives 4s.
  EXPECT_EQ(v, Vec4(4, 4, 4, 4));
  v.set(5, 6, 7, 8);
  EXPECT_EQ(v, Vec4(5, 6, 7, 8));

  Vec4 c(-1, 0.5f, 2, 5);
  // Each component is clamped on its own: -1 rises to 0, 0.5 stays, 2 drops to 1.
  c.clamp(Vec4(0, 0, 0, 10), Vec4(1, 1, 1, 3));
  // The last component has min above max: the max wins.
  EXPECT_EQ(c, Vec4(0, 0.5f, 1, 3));
  Vec4 low(-5, -5, -5, -5);
  low.clamp(Vec4(10, 10, 10, 10), Vec4(3, 3, 3, 3));
  // Every min (10) lies above its max (3), so all four components end at the max.
  EXPECT_EQ(low, Vec4(3, 3, 3, 3));
}

}  // namespace kite
