/*
 * A plain value type of three public floats with no invariant on them. Member operations change
 * the vector in place, the static overloads write into a dst pointer, and the operators return new
 * vectors built from add, subtract and scale. The named constants are defined in Vec3.cpp.
 */
#pragma once
// Three-component float vector: 3D positions, directions, scales and colours.
#include <cmath>

#include "math/MathBase.h"

namespace kite {

class Vec3 {
 public:
  float x;
  float y;
  float z;

  constexpr Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
  constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  // Reads exactly three floats from array; explicit, so a pointer never turns into a Vec3 by
  // accident.
  explicit Vec3(const float* array) : x(array[0]), y(array[1]), z(array[2]) {}
  // The direction from p1 to p2.
  Vec3(const Vec3& p1, const Vec3& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}
  constexpr Vec3(const Vec3& copy) = default;
  Vec3& operator=(const Vec3& other) = default;

  // Colour 0xRRGGBB as components in 0..1.
  static Vec3 fromColor(unsigned int color);

  // Exact comparisons with no tolerance, so a computed 1e-8 does not count as zero.
  bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
  bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }

  // Angle between two vectors, in radians (0..pi).
  static float angle(const Vec3& v1, const Vec3& v2);

  void add(const Vec3& v) { x += v.x; y += v.y; z += v.z; }
  void add(float xx, float yy, float zz) { x += xx; y += yy; z += zz; }
  // Every sum is computed before set writes, so dst may be v1 or v2.
  static void add(const Vec3& v1, const Vec3& v2, Vec3* dst) { dst->set(v1.x + v2.x, v1.y + v2.y, v1.z + v2.z); }
  void subtract(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; }
  // As with add, dst may alias either input.
  static void subtract(const Vec3& v1, const Vec3& v2, Vec3* dst) { dst->set(v1.x - v2.x, v1.y - v2.y, v1.z - v2.z); }

  // Per component: raised to min, then lowered to max.
  void clamp(const Vec3& min, const Vec3& max);
  static void clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst);

  // this = this x v.
  void cross(const Vec3& v);
  static void cross(const Vec3& v1, const Vec3& v2, Vec3* dst);

  float distance(const Vec3& v) const;
  float distanceSquared(const Vec3& v) const;
  float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
  static float dot(const Vec3& v1, const Vec3& v2) { return v1.x * v2.x + v1.y * v2.y + v1.z * v2.z; }
  float length() const;
  // Skips the square root; comparing squared lengths ranks vectors the same as comparing lengths.
  float lengthSquared() const { return x * x + y * y + z * z; }

  void negate() { x = -x; y = -y; z = -z; }
  // Scales to unit length; a vector of length 1 or shorter than 2e-37 stays.
  Vec3& normalize();
  // Normalises a copy and leaves this vector unchanged.
  Vec3 getNormalized() const;

  void scale(float scalar) { x *= scalar; y *= scalar; z *= scalar; }

  void set(float xx, float yy, float zz) { x = xx; y = yy; z = zz; }
  void set(const float* array) { x = array[0]; y = array[1]; z = array[2]; }
  void set(const Vec3& v) { x = v.x; y = v.y; z = v.z; }
  // Same result as the two-point constructor, p2 minus p1.
  void set(const Vec3& p1, const Vec3& p2) { set(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z); }
  void setZero() { x = y = z = 0.0f; }

  // Moves towards target by elapsed / (elapsed + responseTime).
  void smooth(const Vec3& target, float elapsedTime, float responseTime);
  // this * (1 - alpha) + target * alpha.
  Vec3 lerp(const Vec3& target, float alpha) const { return *this * (1.0f - alpha) + target * alpha; }

  Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
  // The compound operators return *this so calls can chain.
  Vec3& operator+=(const Vec3& v) { add(v); return *this; }
  Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
  Vec3& operator-=(const Vec3& v) { subtract(v); return *this; }
  Vec3 operator-() const { return Vec3(-x, -y, -z); }
  Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
  Vec3& operator*=(float s) { scale(s); return *this; }
  Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
  Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Exact per-component equality, as in isZero.
  bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const Vec3& v) const { return !(*this == v); }

  static const Vec3 ZERO;
  static const Vec3 ONE;
  static const Vec3 UNIT_X;
  static const Vec3 UNIT_Y;
  static const Vec3 UNIT_Z;
};

// Lets a scalar stand on the left, as in 2.0f * v.
inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

}  // namespace kite
