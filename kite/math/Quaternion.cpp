/*
 * Quaternion arithmetic: axis-angle and matrix conversion, inverse, normalization, the Hamilton
 * product, linear and spherical blends, and rotating a Vec3. Results are built in locals before
 * being stored through dst, so dst may alias an input. The slerp overload on Quaternion objects
 * forwards to the component form, which uses a polynomial instead of trigonometric calls.
 */
#include "math/Quaternion.h"

#include <cmath>

#include "math/Mat4.h"

namespace kite {

const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

// A function-local static is built on first call, so other static initializers can use it safely,
// unlike ZERO.
const Quaternion& Quaternion::identity() {
  static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
  return value;
}

const Quaternion& Quaternion::zero() {
  static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
  return value;
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) { m.getRotation(dst); }

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst) {
  // Uses half the angle. For example, angle pi about (0, 0, 2) normalizes the axis to (0, 0, 1)
  // and gives about (0, 0, 1, 0).
  float halfAngle = angle * 0.5f;
  float sinHalfAngle = sinf(halfAngle);
  Vec3 normal(axis);
  normal.normalize();
  dst->x = normal.x * sinHalfAngle;
  dst->y = normal.y * sinHalfAngle;
  dst->z = normal.z * sinHalfAngle;
  dst->w = cosf(halfAngle);
}

bool Quaternion::inverse() {
  // The inverse is the conjugate divided by the squared norm. A norm of exactly 1 only needs the
  // conjugate. For example, (0, 0, 0, 2) has n = 4 and becomes (0, 0, 0, 0.5).
  float n = x * x + y * y + z * z + w * w;
  if (n == 1.0f) {
    conjugate();
    return true;
  }
  if (n < MATH_EPSILON) return false;
  n = 1.0f / n;
  x = -x * n;
  y = -y * n;
  z = -z * n;
  w = w * n;
  return true;
}

void Quaternion::multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst) {
  // Each component is computed into a local first, so dst may be q1 or q2.
  float rx = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
  float ry = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
  float rz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
  float rw = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
  dst->set(rx, ry, rz, rw);
}

void Quaternion::normalize() {
  float n = x * x + y * y + z * z + w * w;
  if (n == 1.0f) return;
  n = std::sqrt(n);
  // The length, not its square, is tested here, so a zero quaternion stays zero.
  if (n < MATH_EPSILON) return;
  n = 1.0f / n;
  x *= n;
  y *= n;
  z *= n;
  w *= n;
}

float Quaternion::toAxisAngle(Vec3* axis) const {
  // Normalizing a copy keeps q.w within acos's range, so the angle lies between 0 and 2*pi.
  Quaternion q(*this);
  q.normalize();
  axis->set(q.x, q.y, q.z);
  axis->normalize();
  return 2.0f * std::acos(q.w);
}

void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
  if (t == 0.0f) {
    *dst = q1;
    return;
  }
  if (t == 1.0f) {
    *dst = q2;
    return;
  }
  float t1 = 1.0f - t;
  dst->set(t1 * q1.x + t * q2.x, t1 * q1.y + t * q2.y, t1 * q1.z + t * q2.z, t1 * q1.w + t * q2.w);
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
  slerp(q1.x, q1.y, q1.z, q1.w, q2.x, q2.y, q2.z, q2.w, t, &dst->x, &dst->y, &dst->z, &dst->w);
}

namespace quaternion_detail {

// Series term of the polynomial slerp: the sine ratio as a function of u.
inline float slerpSeries(float u, float b) {
  float u2 = u * u;
  return 1.0f + b * (u2 - 1.0f) *
                    (-0.33333334f +
                     b * (u2 - 4.0f) *
                         (0.033333335f +
                          b * (u2 - 9.0f) * (-0.0015873016f + (b * 4.409171e-5f) * (u2 - 16.0f))));
}

}  // namespace quaternion_detail

void Quaternion::slerp(float q1x, float q1y, float q1z, float q1w, float q2x, float q2y, float q2z,
                       float q2w, float t, float* dstx, float* dsty, float* dstz, float* dstw) {
  if (t == 0.0f) {
    *dstx = q1x; *dsty = q1y; *dstz = q1z; *dstw = q1w;
    return;
  }
  if (t == 1.0f) {
    *dstx = q2x; *dsty = q2y; *dstz = q2z; *dstw = q2w;
    return;
  }
  if (q1x == q2x && q1y == q2y && q1z == q2z && q1w == q2w) {
    *dstx = q1x; *dsty = q1y; *dstz = q1z; *dstw = q1w;
    return;
  }

  float dot = q1w * q2w + q1x * q2x + q1y * q2y + q1z * q2z;
  // q and -q are the same rotation: flip q1 to take the short arc.
  float sign = dot < 0.0f ? -1.0f : 1.0f;
  // With unit inputs, a lies between 1 and 2.
  float a = sign * dot + 1.0f;

  // 1/sqrt(a), estimated and refined by one Newton step.
  float r0 = 1.09f - a * (a * -0.0903321f + 0.476537f);
  float r = r0 * (1.5f - a * r0 * r0);
  float b = 1.0f - a * r;

  // The blend is folded around t = 0.5. For example, t = 0.25 gives m = -0.25, h = 0.25 and d = e
  // = 0.5, so c2 = k and c1 = sign*(0.5*pd + k). Above 0.5, h - m is 0 and c1 reduces to sign*k.
  float m = t - 0.5f;
  float h = std::fabs(m);
  float d = 2.0f * h;
  float e = 1.0f - d;
  float pd = quaternion_detail::slerpSeries(d, b);
  float pe = quaternion_detail::slerpSeries(e, b);

  float k = e * r * pe;
  float c1 = sign * ((h - m) * pd + k);
  float c2 = (m + h) * pd + k;

  // Unit inputs give only a near-unit blend. The first-order step g = 1.5 - 0.5*|p|^2 then gives g
  // = 1 at unit length, and 1.01 for a squared length of 0.98.
  float px = c2 * q2x + c1 * q1x;
  float py = c2 * q2y + c1 * q1y;
  float pz = c2 * q2z + c1 * q1z;
  float pw = c2 * q2w + c1 * q1w;

  // First-order renormalization.
  float g = (px * px + py * py + pz * pz + pw * pw) * -0.5f + 1.5f;
  *dstx = g * px;
  *dsty = g * py;
  *dstz = g * pz;
  *dstw = g * pw;
}

// The rotation is computed as v + 2w(qv x v) + 2 qv x (qv x v). For example, q = (0, 0, 0.7071,
// 0.7071) gives uv = (0, 1, 0) after scaling and uuv = (-1, 0, 0), turning (1, 0, 0) into (0, 1,
// 0).
Vec3 Quaternion::operator*(const Vec3& v) const {
  Vec3 qv(x, y, z);
  Vec3 uv;
  Vec3 uuv;
  Vec3::cross(qv, v, &uv);
  Vec3::cross(qv, uv, &uuv);
  uv *= (2.0f * w);
  uuv *= 2.0f;
  return v + uv + uuv;
}

}  // namespace kite
