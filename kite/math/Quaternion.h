#pragma once
// Rotation quaternion: x, y, z vector part, w scalar part.
#include "math/Vec3.h"

namespace kite {

class Mat4;

class Quaternion {
 public:
  float x;
  float y;
  float z;
  float w;

  // The identity rotation (0, 0, 0, 1).
  constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
  constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
  explicit Quaternion(const float* array) { set(array); }
  explicit Quaternion(const Mat4& m) { set(m); }
  // Rotation of `angle` radians about `axis`.
  Quaternion(const Vec3& axis, float angle) { set(axis, angle); }
  constexpr Quaternion(const Quaternion& copy) = default;
  Quaternion& operator=(const Quaternion& other) = default;

  static const Quaternion& identity();
  static const Quaternion& zero();

  bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
  bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

  static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);
  // The axis is normalized first; a zero axis gives (0, 0, 0, cos(angle / 2)).
  static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);

  void conjugate() { x = -x; y = -y; z = -z; }
  Quaternion getConjugated() const { Quaternion q(*this); q.conjugate(); return q; }

  // False, leaving the quaternion as it is, when its squared norm is below 1e-6.
  bool inverse();
  Quaternion getInversed() const { Quaternion q(*this); q.inverse(); return q; }

  // this = this * q.
  void multiply(const Quaternion& q) { multiply(*this, q, this); }
  // dst = q1 * q2; dst may be q1 or q2.
  static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst);

  void normalize();
  Quaternion getNormalized() const { Quaternion q(*this); q.normalize(); return q; }

  void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
  void set(const float* array) { x = array[0]; y = array[1]; z = array[2]; w = array[3]; }
  void set(const Mat4& m) { createFromRotationMatrix(m, this); }
  void set(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }
  void set(const Quaternion& q) { *this = q; }
  void setIdentity() { set(0.0f, 0.0f, 0.0f, 1.0f); }

  // Unit axis into `axis`; returns the angle in radians.
  float toAxisAngle(Vec3* axis) const;

  // Component-wise linear blend, not normalized; t = 0 and t = 1 are exact.
  static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
  // Spherical interpolation along the short arc (fast polynomial form).
  static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
  static void slerp(float q1x, float q1y, float q1z, float q1w, float q2x, float q2y, float q2z,
                    float q2w, float t, float* dstx, float* dsty, float* dstz, float* dstw);
  Quaternion operator*(const Quaternion& q) const { Quaternion r(*this); r.multiply(q); return r; }
  Quaternion& operator*=(const Quaternion& q) { multiply(q); return *this; }
  // The vector rotated by this (unit) quaternion.
  Vec3 operator*(const Vec3& v) const;
  bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  bool operator!=(const Quaternion& q) const { return !(*this == q); }

  static const Quaternion ZERO;
};

}  // namespace kite
