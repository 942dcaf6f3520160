/*
 * Covers Quaternion with components x, y, z, w: construction, axis-angle conversion, the Hamilton
 * product with aliased outputs, inversion, normalization, lerp, slerp and the round trip through a
 * rotation Mat4. Expected values are built with the same axis-angle constructor where that is
 * simpler. Since q and -q are the same rotation, some checks compare only up to sign.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/Mat4.h"
#include "math/Quaternion.h"

namespace kite {

namespace quaternion_test {

void expectQuatNear(const Quaternion& a, const Quaternion& b, float tol = 1e-6f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
  EXPECT_NEAR(a.w, b.w, tol);
}

}  // namespace quaternion_test

using quaternion_test::expectQuatNear;

TEST(QuaternionTest, ConstructionAndIdentity) {
  EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
  EXPECT_EQ(Quaternion::identity(), Quaternion(0, 0, 0, 1));
  // identity() returns a reference to one shared object, not a fresh copy.
  EXPECT_EQ(&Quaternion::identity(), &Quaternion::identity());
  const float raw[4] = {1, 2, 3, 4};
  EXPECT_EQ(Quaternion(raw), Quaternion(1, 2, 3, 4));
  EXPECT_TRUE(Quaternion(0, 0, 0, 0).isZero());
  EXPECT_FALSE(Quaternion().isZero());
}

TEST(QuaternionTest, FromAxisAngle) {
  // The axis is normalized first.
  Quaternion q(Vec3(0, 0, 5), float(M_PI / 2));
  // The axis becomes (0, 0, 1) and the half angle is pi/4, giving (0, 0, sin 45 degrees, cos 45
  // degrees).
  expectQuatNear(q, Quaternion(0, 0, std::sin(float(M_PI / 4)), std::cos(float(M_PI / 4))));

  Quaternion zeroAxis;
  Quaternion::createFromAxisAngle(Vec3::ZERO, 1.0f, &zeroAxis);
  // A zero axis cannot be normalized, so the vector part stays zero while w still gets cos(1/2).
  EXPECT_EQ(zeroAxis, Quaternion(0, 0, 0, cosf(0.5f)));

  // Rotating x by 90 degrees about z gives y.
  Vec3 r = q * Vec3::UNIT_X;
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  EXPECT_NEAR(r.z, 0, 1e-6);

  Vec3 axis;
  float angle = q.toAxisAngle(&axis);
  EXPECT_NEAR(angle, M_PI / 2, 1e-6);
  EXPECT_NEAR(axis.z, 1, 1e-6);
}

TEST(QuaternionTest, MultiplyComposesRotationsAndAllowsAliasing) {
  Quaternion a(Vec3::UNIT_Z, 0.3f);
  Quaternion b(Vec3::UNIT_Z, 0.5f);
  Quaternion ab;
  Quaternion::multiply(a, b, &ab);
  // Rotations about the same axis add their angles: 0.3 + 0.5 = 0.8.
  expectQuatNear(ab, Quaternion(Vec3::UNIT_Z, 0.8f));

  // Hamilton product of the basis: i * j = k.
  Quaternion k;
  Quaternion::multiply(Quaternion(1, 0, 0, 0), Quaternion(0, 1, 0, 0), &k);
  EXPECT_EQ(k, Quaternion(0, 0, 1, 0));

  Quaternion p(1, 2, 3, 4), q(-2, 0.5f, 1, 3);
  Quaternion expected;
  Quaternion::multiply(p, q, &expected);
  Quaternion intoFirst = p;
  Quaternion::multiply(intoFirst, q, &intoFirst);
  EXPECT_EQ(intoFirst, expected);
  Quaternion intoSecond = q;
  Quaternion::multiply(p, intoSecond, &intoSecond);
  EXPECT_EQ(intoSecond, expected);
  Quaternion member = p;
  member.multiply(q);
  EXPECT_EQ(member, expected);
}

TEST(QuaternionTest, InverseAndNormalize) {
  Quaternion zero(0, 0, 0, 0);
  EXPECT_FALSE(zero.inverse());
  EXPECT_TRUE(zero.isZero());

  Quaternion two(0, 0, 0, 2);
  EXPECT_TRUE(two.inverse());
  // The inverse is the conjugate divided by the squared norm: (0, 0, 0, 2) becomes (0, 0, 0, 2/4).
  EXPECT_EQ(two, Quaternion(0, 0, 0, 0.5f));

  // Unit quaternion: the conjugate.
  Quaternion unit(0, 0, 1, 0);
  EXPECT_TRUE(unit.inverse());
  EXPECT_EQ(unit, Quaternion(0, 0, -1, 0));

  Quaternion q(1, 2, 3, 4);
  Quaternion product;
  Quaternion::multiply(q, q.getInversed(), &product);
  expectQuatNear(product, Quaternion::identity());

  Quaternion n(0, 3, 0, 4);
  n.normalize();
  // The norm of (0, 3, 0, 4) is 5, so dividing gives (0, 0.6, 0, 0.8).
  expectQuatNear(n, Quaternion(0, 0.6f, 0, 0.8f));
  Quaternion tiny(1e-7f, 0, 0, 0);
  tiny.normalize();
  // A vector this short is left as it is instead of being scaled up.
  EXPECT_EQ(tiny, Quaternion(1e-7f, 0, 0, 0));
}

TEST(QuaternionTest, LerpEndsAreExact) {
  Quaternion a(0.1f, 0.2f, 0.3f, 0.9f), b(-0.5f, 0.5f, 0.5f, 0.5f), dst;
  // Both endpoints must come back exactly, not just within tolerance.
  Quaternion::lerp(a, b, 0, &dst);
  EXPECT_EQ(dst, a);
  Quaternion::lerp(a, b, 1, &dst);
  EXPECT_EQ(dst, b);
  Quaternion::lerp(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 1, 0), 0.25f, &dst);
  // 0.75 * (0, 0, 0, 1) + 0.25 * (0, 0, 1, 0) = (0, 0, 0.25, 0.75); the result is not
  // renormalized.
  EXPECT_EQ(dst, Quaternion(0, 0, 0.25f, 0.75f));
}

TEST(QuaternionTest, SlerpEdgeCases) {
  Quaternion a(Vec3::UNIT_Y, 0.4f), b(Vec3::UNIT_Y, 1.6f), dst;
  Quaternion::slerp(a, b, 0, &dst);
  EXPECT_EQ(dst, a);
  Quaternion::slerp(a, b, 1, &dst);
  EXPECT_EQ(dst, b);
  // Interpolating a quaternion with itself must return it unchanged.
  Quaternion::slerp(a, a, 0.3f, &dst);
  EXPECT_EQ(dst, a);

  // Halfway along the arc, close to the true spherical midpoint.
  Quaternion::slerp(a, b, 0.5f, &dst);
  // Both rotations are about y, so angle 0.4 + 0.5 * (1.6 - 0.4) = 1.0 and 0.4 + 0.25 * 1.2 = 0.7.
  expectQuatNear(dst, Quaternion(Vec3::UNIT_Y, 1.0f), 1e-4f);
  Quaternion::slerp(a, b, 0.25f, &dst);
  expectQuatNear(dst, Quaternion(Vec3::UNIT_Y, 0.7f), 1e-4f);

  // -q is the same rotation: the short arc stays on q2 for every t.
  Quaternion negated(-a.x, -a.y, -a.z, -a.w);
  for (float t : {0.1f, 0.5f, 0.9f}) {
    Quaternion::slerp(a, negated, t, &dst);
    expectQuatNear(dst, negated, 1e-5f);
  }
}

TEST(QuaternionTest, RoundTripThroughRotationMatrix) {
  Quaternion q(Vec3(1, 2, -1), 2.2f);
  Mat4 m;
  // q goes into a rotation matrix and is then read back from it.
  Mat4::createRotation(q, &m);
  Quaternion back;
  Quaternion::createFromRotationMatrix(m, &back);
  // q and -q are the same rotation.
  if (back.w * q.w < 0) back = Quaternion(-back.x, -back.y, -back.z, -back.w);
  expectQuatNear(back, q, 1e-5f);
}

}  // namespace kite
