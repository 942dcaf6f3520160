/*
 * A plain value type of four public floats, built like Vec3 with an added w. Member operations
 * work in place, the static overloads write into dst, and the operators return new vectors. Unlike
 * Vec3 it has an ordering through operator<, its normalize returns nothing, and it has no cross
 * product. The named constants are defined in Vec4.cpp.
 */
#pragma once
// Four-component float vector: homogeneous points, colours, plane equations.
#include <cmath>

#include "math/MathBase.h"

namespace kite {

class Vec4 {
 public:
  float x;
  float y;
  float z;
  float w;

  constexpr Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
  // Reads exactly four floats from array.
  explicit Vec4(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}
  // The direction from p1 to p2.
  Vec4(const Vec4& p1, const Vec4& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z), w(p2.w - p1.w) {}
  constexpr Vec4(const Vec4& copy) = default;
  Vec4& operator=(const Vec4& other) = default;

  // Colour 0xRRGGBBAA as components in 0..1.
  static Vec4 fromColor(unsigned int color);

  // Exact comparisons with no tolerance.
  bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
  bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f && w == 1.0f; }

  // Angle between the xyz parts of two vectors scaled by 1/w, in radians.
  static float angle(const Vec4& v1, const Vec4& v2);

  void add(const Vec4& v) { x += v.x; y += v.y; z += v.z; w += v.w; }
  // All sums are computed before set writes, so dst may alias v1 or v2.
  static void add(const Vec4& v1, const Vec4& v2, Vec4* dst) { dst->set(v1.x + v2.x, v1.y + v2.y, v1.z + v2.z, v1.w + v2.w); }
  void subtract(const Vec4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; }
  static void subtract(const Vec4& v1, const Vec4& v2, Vec4* dst) { dst->set(v1.x - v2.x, v1.y - v2.y, v1.z - v2.z, v1.w - v2.w); }

  // Per component: raised to min, then lowered to max (max wins where min > max).
  void clamp(const Vec4& min, const Vec4& max);
  static void clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst);

  float distance(const Vec4& v) const { return std::sqrt(distanceSquared(v)); }
  float distanceSquared(const Vec4& v) const;
  float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
  // Delegates to the member dot, so both forms give the same sum of four products.
  static float dot(const Vec4& v1, const Vec4& v2) { return v1.dot(v2); }
  float length() const { return std::sqrt(lengthSquared()); }
  // Includes w, so the point (1, 0, 0, 1) has a squared length of 2, not 1.
  float lengthSquared() const { return x * x + y * y + z * z + w * w; }

  void negate() { x = -x; y = -y; z = -z; w = -w; }
  // Scales to unit length; a vector of length 1 or shorter than 2e-37 stays.
  void normalize();
  // Normalises a copy; this vector stays unchanged.
  Vec4 getNormalized() const;

  void scale(float scalar) { x *= scalar; y *= scalar; z *= scalar; w *= scalar; }

  void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
  void set(const float* array) { x = array[0]; y = array[1]; z = array[2]; w = array[3]; }
  // Plain assignment of all four components.
  void set(const Vec4& v) { *this = v; }
  // w is subtracted too, so two points that both have w = 1 give a direction with w = 0.
  void set(const Vec4& p1, const Vec4& p2) { set(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z, p2.w - p1.w); }

  Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
  // The compound operators return *this so calls can chain.
  Vec4& operator+=(const Vec4& v) { add(v); return *this; }
  Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
  Vec4& operator-=(const Vec4& v) { subtract(v); return *this; }
  Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
  Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
  Vec4& operator*=(float s) { scale(s); return *this; }
  Vec4 operator/(float s) const { return Vec4(x / s, y / s, z / s, w / s); }
  Vec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
  // Lexicographic over x, y, z, then w.
  bool operator<(const Vec4& v) const;
  // Exact equality; a != b is exactly !(a == b).
  bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  bool operator!=(const Vec4& v) const { return !(*this == v); }

  static const Vec4 ZERO;
  static const Vec4 ONE;
  static const Vec4 UNIT_X;
  static const Vec4 UNIT_Y;
  static const Vec4 UNIT_Z;
  static const Vec4 UNIT_W;
};

// Lets a scalar stand on the left, as in 0.5f * v.
inline Vec4 operator*(float s, const Vec4& v) { return v * s; }

}  // namespace kite
