/*
 * Static constants and the non-inline Vec2 members: angles, clamping, normalization, rotation
 * about a point, smoothing and tolerance comparisons. Normalized vectors and rotations are built
 * from the inline cross, dot, rotate and forAngle helpers.
 */
#include "math/Vec2.h"

#include <cfloat>

namespace kite {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
// Anchors are fractions of a size, with y pointing up: TOP_LEFT is (0, 1).
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

float Vec2::angle(const Vec2& v1, const Vec2& v2) {
  // The absolute cross product gives an unsigned angle. The tiny offset keeps the first atan2
  // argument above zero. For example, (1, 0) and (0, 1) give atan2(1, 0) = pi/2.
  float dz = v1.x * v2.y - v1.y * v2.x;
  return std::atan2(std::fabs(dz) + MATH_FLOAT_SMALL, dot(v1, v2));
}

void Vec2::clamp(const Vec2& min, const Vec2& max) {
  x = clampf(x, min.x, max.x);
  y = clampf(y, min.y, max.y);
}

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst) {
  *dst = v;
  dst->clamp(min, max);
}

float Vec2::distance(const Vec2& v) const {
  float dx = v.x - x;
  float dy = v.y - y;
  return std::sqrt(dx * dx + dy * dy);
}

float Vec2::length() const { return std::sqrt(x * x + y * y); }

void Vec2::normalize() {
  float n = x * x + y * y;
  if (n == 1.0f) return;
  n = std::sqrt(n);
  // A zero vector stays zero. For example, (3, 4) has length 5 and becomes (0.6, 0.8).
  if (n < MATH_TOLERANCE) return;
  n = 1.0f / n;
  x *= n;
  y *= n;
}

Vec2 Vec2::getNormalized() const {
  Vec2 v(*this);
  v.normalize();
  return v;
}

void Vec2::rotate(const Vec2& point, float angle) {
  float s = std::sin(angle);
  float c = std::cos(angle);
  if (point.isZero()) {
    // tx holds the new x, so that y is computed from the old x. For example, (1, 0) rotated by
    // pi/2 becomes (0, 1).
    float tx = x * c - y * s;
    y = y * c + x * s;
    x = tx;
  } else {
    float dx = x - point.x;
    float dy = y - point.y;
    x = dx * c - dy * s + point.x;
    y = dy * c + dx * s + point.y;
  }
}

void Vec2::smooth(const Vec2& target, float elapsedTime, float responseTime) {
  if (elapsedTime > 0) *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

bool Vec2::equals(const Vec2& v) const {
  return std::fabs(x - v.x) < FLT_EPSILON && std::fabs(y - v.y) < FLT_EPSILON;
}

bool Vec2::fuzzyEquals(const Vec2& v, float variance) const {
  return x - variance <= v.x && v.x <= x + variance && y - variance <= v.y && v.y <= y + variance;
}

float Vec2::getAngle(const Vec2& other) const {
  Vec2 a2 = getNormalized();
  Vec2 b2 = other.getNormalized();
  // Both vectors are unit length, so atan2 gets sin and cos. Turning from (1, 0) to (0, 1) gives
  // +pi/2, and the reverse gives -pi/2.
  float angle = std::atan2(a2.cross(b2), a2.dot(b2));
  if (std::fabs(angle) < FLT_EPSILON) return 0.0f;
  return angle;
}

Vec2 Vec2::getClampPoint(const Vec2& minInclusive, const Vec2& maxInclusive) const {
  return Vec2(clampf(x, minInclusive.x, maxInclusive.x), clampf(y, minInclusive.y, maxInclusive.y));
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
  // For example, this (2, 1) about pivot (1, 1) by pi/2: offset (1, 0) times (0, 1) is (0, 1), so
  // the result is (1, 2).
  return pivot + (*this - pivot).rotate(Vec2::forAngle(angle));
}

}  // namespace kite
