#pragma once
// Two-component float vector: positions, anchors, directions of the 2D layer.
#include <cmath>

#include "math/MathBase.h"

namespace kite {

class Vec2 {
 public:
  float x;
  float y;

  constexpr Vec2() : x(0.0f), y(0.0f) {}
  constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}
  explicit Vec2(const float* array) : x(array[0]), y(array[1]) {}
  // The direction from p1 to p2.
  Vec2(const Vec2& p1, const Vec2& p2) : x(p2.x - p1.x), y(p2.y - p1.y) {}
  constexpr Vec2(const Vec2& copy) = default;
  Vec2& operator=(const Vec2& other) = default;

  bool isZero() const { return x == 0.0f && y == 0.0f; }
  bool isOne() const { return x == 1.0f && y == 1.0f; }

  // Angle between two vectors, in radians (0..pi).
  static float angle(const Vec2& v1, const Vec2& v2);

  void add(const Vec2& v) { x += v.x; y += v.y; }
  static void add(const Vec2& v1, const Vec2& v2, Vec2* dst) { dst->x = v1.x + v2.x; dst->y = v1.y + v2.y; }
  void subtract(const Vec2& v) { x -= v.x; y -= v.y; }
  static void subtract(const Vec2& v1, const Vec2& v2, Vec2* dst) { dst->x = v1.x - v2.x; dst->y = v1.y - v2.y; }

  // Per component: raised to min, then lowered to max.
  void clamp(const Vec2& min, const Vec2& max);
  static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);

  float distance(const Vec2& v) const;
  float distanceSquared(const Vec2& v) const { float dx = v.x - x, dy = v.y - y; return dx * dx + dy * dy; }
  float dot(const Vec2& v) const { return x * v.x + y * v.y; }
  static float dot(const Vec2& v1, const Vec2& v2) { return v1.x * v2.x + v1.y * v2.y; }
  float length() const;
  float lengthSquared() const { return x * x + y * y; }

  void negate() { x = -x; y = -y; }
  // Scales to unit length; a vector of length 1 or shorter than 2e-37 stays.
  void normalize();
  Vec2 getNormalized() const;

  void scale(float scalar) { x *= scalar; y *= scalar; }
  void scale(const Vec2& s) { x *= s.x; y *= s.y; }

  // Rotates this point about `point` by `angle` radians (counter-clockwise).
  void rotate(const Vec2& point, float angle);

  void set(float xx, float yy) { x = xx; y = yy; }
  void set(const float* array) { x = array[0]; y = array[1]; }
  void set(const Vec2& v) { x = v.x; y = v.y; }
  void set(const Vec2& p1, const Vec2& p2) { x = p2.x - p1.x; y = p2.y - p1.y; }
  void setZero() { x = y = 0.0f; }
  void setPoint(float xx, float yy) { x = xx; y = yy; }

  // Moves towards target by elapsed / (elapsed + responseTime).
  void smooth(const Vec2& target, float elapsedTime, float responseTime);

  Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
  Vec2& operator+=(const Vec2& v) { add(v); return *this; }
  Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
  Vec2& operator-=(const Vec2& v) { subtract(v); return *this; }
  Vec2 operator-() const { return Vec2(-x, -y); }
  Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
  Vec2& operator*=(float s) { scale(s); return *this; }
  Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
  Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
  // Lexicographic order (x first), so Vec2 can key ordered containers.
  bool operator<(const Vec2& v) const { return x == v.x ? y < v.y : x < v.x; }
  bool operator>(const Vec2& v) const { return x == v.x ? y > v.y : x > v.x; }
  bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const Vec2& v) const { return x != v.x || y != v.y; }

  // Both components within FLT_EPSILON (strictly).
  bool equals(const Vec2& v) const;
  // Both components within `variance` (inclusive).
  bool fuzzyEquals(const Vec2& v, float variance) const;

  float getLength() const { return length(); }
  float getLengthSq() const { return lengthSquared(); }
  float getDistance(const Vec2& v) const { return distance(v); }
  float getDistanceSq(const Vec2& v) const { return distanceSquared(v); }
  // Angle of the vector against the x axis, radians in (-pi, pi].
  float getAngle() const { return std::atan2(y, x); }
  // Signed angle from this vector to `other`, radians.
  float getAngle(const Vec2& other) const;
  // z of the 3D cross product.
  float cross(const Vec2& v) const { return x * v.y - y * v.x; }
  // Rotated by +90 and -90 degrees.
  Vec2 getPerp() const { return Vec2(-y, x); }
  Vec2 getRPerp() const { return Vec2(y, -x); }
  Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) * 0.5f, (y + other.y) * 0.5f); }
  Vec2 getClampPoint(const Vec2& minInclusive, const Vec2& maxInclusive) const;
  // Projection of this vector onto `other`.
  Vec2 project(const Vec2& other) const { return other * (dot(other) / other.dot(other)); }
  // Complex multiplication: rotates by other's angle and scales by its length.
  Vec2 rotate(const Vec2& other) const { return Vec2(x * other.x - y * other.y, x * other.y + y * other.x); }
  Vec2 unrotate(const Vec2& other) const { return Vec2(x * other.x + y * other.y, y * other.x - x * other.y); }
  // this * (1 - alpha) + other * alpha.
  Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.0f - alpha) + other * alpha; }
  // This point rotated about `pivot` by `angle` radians.
  Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
  // Unit vector at `angle` radians from the x axis.
  static Vec2 forAngle(float angle) { return Vec2(std::cos(angle), std::sin(angle)); }

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 UNIT_X;
  static const Vec2 UNIT_Y;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) { return Vec2(v.x * s, v.y * s); }

}  // namespace kite
