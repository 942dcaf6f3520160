/*
 * Checks the 2D affine helpers against hand-worked numbers: applying a transform to points, sizes
 * and rectangles, translating, rotating, concatenating, inverting, and converting between
 * AffineTransform and the column-major Mat4 array. Each test builds its inputs with
 * AffineTransformMake(a, b, c, d, tx, ty) or the Mat4 builders. Where trigonometry or inversion
 * rounds, the tolerance helpers compare field by field; otherwise results are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/AffineTransform.h"

namespace kite {

namespace affine_test {

// Compares all six fields separately, so a failure names the field that drifted; callers widen the
// tolerance where inversion rounds.
void expectAffineNear(const AffineTransform& t, const AffineTransform& expected, float tol = 1e-6f) {
  EXPECT_NEAR(t.a, expected.a, tol);
  EXPECT_NEAR(t.b, expected.b, tol);
  EXPECT_NEAR(t.c, expected.c, tol);
  EXPECT_NEAR(t.d, expected.d, tol);
  EXPECT_NEAR(t.tx, expected.tx, tol);
  EXPECT_NEAR(t.ty, expected.ty, tol);
}

void expectRectNear(const Rect& r, const Rect& expected, float tol = 1e-6f) {
  EXPECT_NEAR(r.origin.x, expected.origin.x, tol);
  EXPECT_NEAR(r.origin.y, expected.origin.y, tol);
  EXPECT_NEAR(r.size.width, expected.size.width, tol);
  EXPECT_NEAR(r.size.height, expected.size.height, tol);
}

}  // namespace affine_test

using affine_test::expectAffineNear;
using affine_test::expectRectNear;

TEST(AffineTransformTest, ApplyToPoint) {
  AffineTransform t = AffineTransformMake(2, 1, -1, 3, 10, 20);
  // x' = a*x + c*y + tx = 2 - 1 + 10 = 11 and y' = b*x + d*y + ty = 1 + 3 + 20 = 24; the size
  // ignores tx and ty, giving (2 - 1, 1 + 3) = (1, 4).
  EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 1), t), Vec2(11, 24));
  EXPECT_EQ(SizeApplyAffineTransform(Size(1, 1), t), Size(1, 4));

  // Evaluated in double: in float each +1 would round away at 2^24.
  AffineTransform shear = AffineTransformMake(1, 0, 1, 1, 1, 0);
  EXPECT_EQ(PointApplyAffineTransform(Vec2(16777216.0f, 1), shear).x, 16777218.0f);

  Mat4 m;
  Mat4::createTranslation(10, 20, 30, &m);
  m.scale(2);
  // Scale multiplies on the right, so (1, 1) is first scaled to (2, 2) and then shifted by (10,
  // 20).
  EXPECT_EQ(PointApplyTransform(Vec2(1, 1), m), Vec2(12, 22));
}

TEST(AffineTransformTest, TranslateRotateConcat) {
  AffineTransform scaled = AffineTransformMake(2, 0, 0, 3, 1, 1);
  // The offset goes through the linear part.
  expectAffineNear(AffineTransformTranslate(scaled, 1, 1), AffineTransformMake(2, 0, 0, 3, 3, 4));

  // A quarter turn gives a = cos = 0, b = sin = 1, c = -sin = -1 and d = cos = 0, which fixes the
  // sign layout of b and c.
  expectAffineNear(AffineTransformRotate(AffineTransform::IDENTITY, float(M_PI / 2)),
                   AffineTransformMake(0, 1, -1, 0, 0, 0));

  // t1 followed by t2: scale then translate.
  AffineTransform t1 = AffineTransformMake(2, 0, 0, 2, 0, 0);
  AffineTransform t2 = AffineTransformMake(1, 0, 0, 1, 5, 6);
  AffineTransform both = AffineTransformConcat(t1, t2);
  // (1, 1) is scaled to (2, 2) by t1, then moved by (5, 6) from t2.
  EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 1), both), Vec2(7, 8));

  Mat4 a, b;
  Mat4::createTranslation(1, 0, 0, &a);
  Mat4::createScale(2, 2, 2, &b);
  // The argument order must match the Mat4 product a * b.
  EXPECT_EQ(TransformConcat(a, b), a * b);
}

TEST(AffineTransformTest, Invert) {
  AffineTransform t = AffineTransformMake(2, 0, 0, 4, 6, 8);
  // The inverse of a diagonal scale is 1/2 and 1/4; its translation is -tx/a = -6/2 = -3 and -ty/d
  // = -8/4 = -2.
  expectAffineNear(AffineTransformInvert(t), AffineTransformMake(0.5f, 0, 0, 0.25f, -3, -2));

  AffineTransform general = AffineTransformMake(1.5f, 0.3f, -0.7f, 2.0f, 12, -4);
  expectAffineNear(AffineTransformConcat(general, AffineTransformInvert(general)),
                   AffineTransform::IDENTITY, 1e-5f);
}

TEST(AffineTransformTest, BoundingRectangles) {
  AffineTransform rot = AffineTransformRotate(AffineTransform::IDENTITY, float(M_PI / 2));
  // The corner (2, 0) goes to (0, 2) and (0, 1) goes to (-1, 0), so the bounding box spans x from
  // -1 to 0 and y from 0 to 2.
  expectRectNear(RectApplyAffineTransform(Rect(0, 0, 2, 1), rot), Rect(-1, 0, 1, 2));

  Mat4 m;
  Mat4::createRotationZ(float(M_PI / 2), &m);
  expectRectNear(RectApplyTransform(Rect(0, 0, 2, 1), m), Rect(-1, 0, 1, 2));

  AffineTransform shift = AffineTransformMake(1, 0, 0, 1, 5, 5);
  EXPECT_EQ(RectApplyAffineTransform(Rect(1, 2, 3, 4), shift), Rect(6, 7, 3, 4));
}

TEST(AffineTransformTest, MatrixConversion) {
  Mat4 m;
  Mat4::createTranslation(7, 8, 9, &m);
  m.rotateZ(0.5f);
  AffineTransform t;
  // The 2D part comes from m[0], m[1], m[4] and m[5] and the offset from m[12] and m[13]; rotateZ
  // multiplies on the right, so the translation column stays at 7 and 8.
  GLToCGAffine(m.m, &t);
  EXPECT_EQ(t.a, m.m[0]);
  EXPECT_EQ(t.b, m.m[1]);
  EXPECT_EQ(t.c, m.m[4]);
  EXPECT_EQ(t.d, m.m[5]);
  EXPECT_EQ(t.tx, 7);
  EXPECT_EQ(t.ty, 8);

  Mat4 back;
  back.setZero();
  // back starts zeroed, so matching expected shows CGAffineToGL also writes the identity entries
  // such as m[10] and m[15].
  CGAffineToGL(t, back.m);
  Mat4 expected = m;
  expected.m[14] = 0;  // z translation is dropped
  EXPECT_EQ(back, expected);
}

}  // namespace kite
