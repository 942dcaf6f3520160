/*
 * Exercises Mat4, the 4x4 float matrix stored column-major in m[16]. It covers layout, the product
 * checked against a double-precision reference, point and vector transforms, inversion, projection
 * and look-at builders, rotation builders, decomposition and elementwise operators. Random
 * matrices come from fixed-seed generators, so each run sees the same values. Many tests combine
 * builders with in-place operations such as translate, rotateZ and scale, which multiply on the
 * right. The expectations therefore encode that the last call applies first to a point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "math/Mat4.h"

namespace kite {

namespace mat4_test {

// Checks all 16 entries and reports the index of any that misses the tolerance.
void expectMatNear(const Mat4& a, const Mat4& b, float tol = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// Entries are uniform in [-3, 3); the caller's seeded engine makes the sequence repeatable.
Mat4 randomMatrix(std::mt19937& rng) {
  std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
  Mat4 m;
  for (float& e : m.m) e = dist(rng);
  return m;
}

// Reference product from the definition: element (r, c) = sum_k a(r, k) * b(k, c).
Mat4 referenceProduct(const Mat4& a, const Mat4& b) {
  Mat4 p;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      // Summing in double and rounding once keeps the reference's own error well below the 1e-5
      // tolerance used on the float kernels.
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double(a.m[k * 4 + r]) * b.m[c * 4 + k];
      p.m[c * 4 + r] = float(sum);
    }
  return p;
}

}  // namespace mat4_test

using mat4_test::expectMatNear;

TEST(Mat4Test, LayoutIsColumnMajor) {
  EXPECT_TRUE(Mat4().isIdentity());
  EXPECT_EQ(Mat4(), Mat4::IDENTITY);
  // Reading-order constructor: m14 (row 1, column 4) is the x translation.
  Mat4 t(1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1);
  EXPECT_EQ(t.m[12], 7);
  EXPECT_EQ(t.m[13], 8);
  EXPECT_EQ(t.m[14], 9);
  float raw[16];
  for (int i = 0; i < 16; ++i) raw[i] = float(i);
  // The array constructor copies in storage order without transposing.
  Mat4 fromArray(raw);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(fromArray.m[i], raw[i]);
  Mat4 z;
  z.setZero();
  EXPECT_EQ(z, Mat4::ZERO);
  // setIdentity returns the matrix itself, which allows the chained call.
  EXPECT_TRUE(z.setIdentity().isIdentity());
}

TEST(Mat4Test, ProductMatchesDefinitionAndMultipliesOnTheRight) {
  std::mt19937 rng(7);
  Mat4 a = mat4_test::randomMatrix(rng);
  Mat4 b = mat4_test::randomMatrix(rng);
  Mat4 expected = mat4_test::referenceProduct(a, b);

  Mat4 dst;
  Mat4::multiply(a, b, &dst);
  expectMatNear(dst, expected);
  expectMatNear(a * b, expected);

  Mat4 member = a;
  member.multiply(b);
  EXPECT_EQ(member, dst);
  Mat4 intoFirst = a;
  // The output may be either input; the result must still match the non-aliased product exactly,
  // not just within tolerance.
  Mat4::multiply(intoFirst, b, &intoFirst);
  EXPECT_EQ(intoFirst, dst);
  Mat4 intoSecond = b;
  Mat4::multiply(a, intoSecond, &intoSecond);
  EXPECT_EQ(intoSecond, dst);

  // translate then scale: the scale applies first to a point.
  Mat4 ts;
  ts.translate(10, 0, 0);
  ts.scale(2);
  Vec3 p(1, 1, 1);
  ts.transformPoint(&p);
  // (1, 1, 1) is scaled to (2, 2, 2) first, then moved by 10 along x to (12, 2, 2).
  EXPECT_EQ(p, Vec3(12, 2, 2));
}

TEST(Mat4Test, TransformsPointsAndVectors) {
  Mat4 m;
  Mat4::createTranslation(Vec3(1, 2, 3), &m);
  m.rotateZ(float(M_PI / 2));

  Vec3 point;
  // The rotation applies first: (1, 0, 0) turns to (0, 1, 0), then the translation (1, 2, 3) gives
  // (1, 3, 3).
  m.transformPoint(Vec3(1, 0, 0), &point);
  EXPECT_NEAR(point.x, 1, 1e-6);
  EXPECT_NEAR(point.y, 3, 1e-6);
  EXPECT_NEAR(point.z, 3, 1e-6);

  Vec3 direction;
  // transformVector leaves out the translation, so only the rotation acts: (0, 1, 0).
  m.transformVector(Vec3(1, 0, 0), &direction);
  EXPECT_NEAR(direction.x, 0, 1e-6);
  EXPECT_NEAR(direction.y, 1, 1e-6);
  EXPECT_NEAR(direction.z, 0, 1e-6);

  Vec4 v(1, 0, 0, 1);
  // The Vec4 overload uses the vector's own w; with w = 1 the translation applies and w stays 1.
  m.transformVector(&v);
  EXPECT_NEAR(v.x, 1, 1e-6);
  EXPECT_NEAR(v.y, 3, 1e-6);
  EXPECT_EQ(v.w, 1);

  Mat4 p;
  Mat4::createPerspective(60, 1.5f, 10, 1000, &p);
  Vec4 clip = p * Vec4(0, 0, -10, 1);
  // A point on the near plane (z = -10) must land at normalized depth -1.
  EXPECT_NEAR(clip.z / clip.w, -1, 1e-5);
}

TEST(Mat4Test, InverseAndSingularMatrices) {
  Mat4 zero = Mat4::ZERO;
  // A singular matrix makes inverse return false and leaves the matrix untouched, and getInversed
  // then hands back the input.
  EXPECT_FALSE(zero.inverse());
  EXPECT_EQ(zero, Mat4::ZERO);
  EXPECT_EQ(Mat4::ZERO.getInversed(), Mat4::ZERO);

  Mat4 t;
  Mat4::createTranslation(3, 4, 5, &t);
  Mat4 expected;
  Mat4::createTranslation(-3, -4, -5, &expected);
  EXPECT_TRUE(t.inverse());
  EXPECT_EQ(t, expected);

  std::mt19937 rng(11);
  for (int i = 0; i < 20; ++i) {
    Mat4 m = mat4_test::randomMatrix(rng);
    // Near-singular draws are skipped, so the loose 1e-3 tolerance measures the rounding of
    // well-conditioned inverses.
    if (std::fabs(m.determinant()) < 0.5f) continue;
    expectMatNear(m * m.getInversed(), Mat4::IDENTITY, 1e-3f);
  }

  Mat4 s;
  Mat4::createScale(2, 3, 4, &s);
  // The determinant of diag(2, 3, 4, 1) is 2 * 3 * 4 = 24.
  EXPECT_FLOAT_EQ(s.determinant(), 24);
}

TEST(Mat4Test, PerspectiveProjection) {
  Mat4 p;
  Mat4::createPerspective(60, 1.5f, 10, 1000, &p);
  // f = 1 / tan(30 degrees) = 1.7320508 and m[0] = f / 1.5 = 1.1547005; with near 10 and far 1000,
  // m[10] = 1010 / -990 and m[14] = 2 * 1000 * 10 / -990.
  EXPECT_NEAR(p.m[5], 1.7320508f, 1e-6);
  EXPECT_NEAR(p.m[0], 1.1547005f, 1e-6);
  EXPECT_NEAR(p.m[10], -1010.0f / 990.0f, 1e-6);
  EXPECT_EQ(p.m[11], -1);
  EXPECT_NEAR(p.m[14], -20000.0f / 990.0f, 1e-4);
  EXPECT_EQ(p.m[15], 0);
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) EXPECT_EQ(p.m[i], 0) << i;

  // Degenerate fields of view leave dst as it was.
  for (float fov : {0.0f, 180.0f}) {
    Mat4 untouched;
    Mat4::createTranslation(1, 2, 3, &untouched);
    Mat4 copy = untouched;
    Mat4::createPerspective(fov, 1.5f, 10, 1000, &untouched);
    EXPECT_EQ(untouched, copy) << fov;
  }
}

TEST(Mat4Test, OrthographicProjection) {
  Mat4 o;
  Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &o);
  // Width 480 gives a scale of 2/480 and an offset of -(0 + 480) / 480 = -1. The depth range -1024
  // to 1024 gives m[10] = -2/2048, and its offset -(1024 - 1024)/2048 is negative zero, hence the
  // signbit check.
  EXPECT_FLOAT_EQ(o.m[0], 2.0f / 480);
  EXPECT_FLOAT_EQ(o.m[5], 2.0f / 320);
  EXPECT_FLOAT_EQ(o.m[10], -1.0f / 1024);
  EXPECT_EQ(o.m[12], -1);
  EXPECT_EQ(o.m[13], -1);
  EXPECT_EQ(o.m[14], 0);
  EXPECT_TRUE(std::signbit(o.m[14]));
  EXPECT_EQ(o.m[15], 1);

  Mat4 centred;
  // The centred form maps x from -240 to 240 and y from -160 to 160 onto -1 to 1, so the corner
  // (240, 160) lands on (1, 1).
  Mat4::createOrthographic(480, 320, -1, 1, &centred);
  Vec3 corner(240, 160, 0);
  centred.transformPoint(&corner);
  EXPECT_FLOAT_EQ(corner.x, 1);
  EXPECT_FLOAT_EQ(corner.y, 1);
}

TEST(Mat4Test, LookAt) {
  Mat4 view;
  // From (0, 0, 10) looking at the origin with y up, no rotation is needed; the view only shifts z
  // by -10.
  Mat4::createLookAt(Vec3(0, 0, 10), Vec3::ZERO, Vec3(0, 1, 0), &view);
  Mat4 expected;
  expected.m[14] = -10;
  EXPECT_EQ(view, expected);

  // Looking down -x from (5, 0, 0): the target ends up straight ahead.
  Mat4::createLookAt(5, 0, 0, 0, 0, 0, 0, 2, 0, &view);
  Vec3 target(0, 0, 0);
  view.transformPoint(&target);
  EXPECT_NEAR(target.x, 0, 1e-6);
  EXPECT_NEAR(target.y, 0, 1e-6);
  EXPECT_NEAR(target.z, -5, 1e-6);
}

TEST(Mat4Test, RotationBuilders) {
  Mat4 axis, quat, z;
  // The axis (0, 0, 3) must be normalized to match createRotationZ.
  Mat4::createRotation(Vec3(0, 0, 3), 0.7f, &axis);
  Mat4::createRotation(Quaternion(Vec3::UNIT_Z, 0.7f), &quat);
  Mat4::createRotationZ(0.7f, &z);
  expectMatNear(axis, z, 1e-6f);
  expectMatNear(quat, z, 1e-6f);

  Mat4 x, y;
  Mat4::createRotationX(0.4f, &x);
  Mat4::createRotation(Vec3::UNIT_X, 0.4f, &axis);
  expectMatNear(axis, x, 1e-6f);
  Mat4::createRotationY(-1.1f, &y);
  Mat4::createRotation(Vec3::UNIT_Y, -1.1f, &axis);
  expectMatNear(axis, y, 1e-6f);

  // Right-handed: +90 degrees about z takes x to y.
  Vec3 v(1, 0, 0);
  Mat4::createRotationZ(float(M_PI / 2), &z);
  z.transformVector(&v);
  EXPECT_NEAR(v.y, 1, 1e-6);

  // A near-zero axis is not normalized.
  Mat4::createRotation(Vec3(1e-7f, 0, 0), float(M_PI), &axis);
  // A half-turn about a unit x axis would keep m[0] at 1; the expected -1 shows the 1e-7 axis is
  // used at its own length.
  EXPECT_NEAR(axis.m[0], -1, 1e-6);

  // rotate(q) multiplies on the right.
  Mat4 t;
  Mat4::createTranslation(5, 0, 0, &t);
  Mat4 rotated = t;
  rotated.rotate(Quaternion(Vec3::UNIT_Z, 0.7f));
  // A zero tolerance demands that rotate(q) give exactly the same bits as t * quat.
  expectMatNear(rotated, t * quat, 0);
}

TEST(Mat4Test, Decompose) {
  Mat4 m;
  Mat4::createTranslation(1, 2, 3, &m);
  m.rotate(Quaternion(Vec3(1, 1, 0), 0.9f));
  m.scale(2, 3, 4);

  Vec3 scale, translation;
  Quaternion rotation;
  ASSERT_TRUE(m.decompose(&scale, &rotation, &translation));
  // Rotation and scale multiply on the right and leave the translation column alone, so it comes
  // back exactly.
  EXPECT_EQ(translation, Vec3(1, 2, 3));
  EXPECT_NEAR(scale.x, 2, 1e-5);
  EXPECT_NEAR(scale.y, 3, 1e-5);
  EXPECT_NEAR(scale.z, 4, 1e-5);
  Quaternion expected(Vec3(1, 1, 0), 0.9f);
  EXPECT_NEAR(rotation.x, expected.x, 1e-5);
  EXPECT_NEAR(rotation.y, expected.y, 1e-5);
  EXPECT_NEAR(rotation.z, expected.z, 1e-5);
  EXPECT_NEAR(rotation.w, expected.w, 1e-5);

  Vec3 viaGetter;
  m.getScale(&viaGetter);
  EXPECT_EQ(viaGetter, scale);
  m.getTranslation(&viaGetter);
  EXPECT_EQ(viaGetter, translation);

  // A 180-degree turn drives the trace to zero: the diagonal branches.
  for (const Vec3& axisOfTurn : {Vec3::UNIT_X, Vec3::UNIT_Y, Vec3::UNIT_Z}) {
    Mat4 turn;
    Mat4::createRotation(axisOfTurn, float(M_PI), &turn);
    Quaternion q;
    // A half-turn has w = 0 and the axis as its vector part, but the sign may flip either way,
    // hence fabs.
    ASSERT_TRUE(turn.getRotation(&q));
    EXPECT_NEAR(std::fabs(q.x), axisOfTurn.x, 1e-5);
    EXPECT_NEAR(std::fabs(q.y), axisOfTurn.y, 1e-5);
    EXPECT_NEAR(std::fabs(q.z), axisOfTurn.z, 1e-5);
    EXPECT_NEAR(q.w, 0, 1e-5);
  }
}

TEST(Mat4Test, DecomposeDegenerateAndMirrored) {
  Mat4 flat;
  Mat4::createScale(0, 2, 3, &flat);
  Vec3 scale;
  Quaternion rotation(1, 2, 3, 4);
  // A zero scale stops the rotation from being recovered: decompose fails after the scale is
  // written, and the rotation keeps its old value.
  EXPECT_FALSE(flat.decompose(&scale, &rotation, nullptr));
  EXPECT_EQ(scale, Vec3(0, 2, 3));
  EXPECT_EQ(rotation, Quaternion(1, 2, 3, 4));
  // With no rotation requested, the same degenerate matrix decomposes successfully.
  EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr));
  EXPECT_TRUE(flat.decompose(nullptr, nullptr, nullptr));

  Mat4 mirrored;
  Mat4::createScale(-1, -1, -1, &mirrored);
  mirrored.getScale(&scale);
  // The scale cannot tell which axis was mirrored; a negative determinant shows up as a negative z
  // alone, as in (1, 1, -1).
  EXPECT_EQ(scale, Vec3(1, 1, -1));
}

TEST(Mat4Test, ElementwiseOperationsAndAxes) {
  Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  Mat4 t = m.getTransposed();
  // The constructor is in reading order, so m.m[1] holds 5 and m.m[4] holds 2; transposing swaps
  // them.
  EXPECT_EQ(t.m[1], 2);
  EXPECT_EQ(t.m[4], 5);
  Mat4 back = t;
  back.transpose();
  EXPECT_EQ(back, m);

  EXPECT_EQ((m + m), m * 2.0f);
  EXPECT_EQ((m - m), Mat4::ZERO);
  EXPECT_EQ(-m + m, Mat4::ZERO);
  // Adding a scalar adds it to every entry, so m[0] goes from 1 to 2.
  Mat4 plus = m + 1.0f;
  EXPECT_EQ(plus.m[0], 2);

  Mat4 r;
  Mat4::createRotationY(float(M_PI / 2), &r);
  Vec3 forward, up, right;
  r.getForwardVector(&forward);
  r.getUpVector(&up);
  r.getRightVector(&right);
  // A quarter turn about y takes forward (0, 0, -1) to (-1, 0, 0) and right (1, 0, 0) to (0, 0,
  // -1).
  EXPECT_NEAR(forward.x, -1, 1e-6);
  EXPECT_NEAR(up.y, 1, 1e-6);
  EXPECT_NEAR(right.z, -1, 1e-6);
}

}  // namespace kite
