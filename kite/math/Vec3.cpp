/*
 * Defines the Vec3 members that are not inline in the header: the named constants, colour
 * unpacking, the angle, clamping, the cross product, distances, normalisation and smoothing.
 */
#include "math/Vec3.h"

#include "math/MathUtil.h"

namespace kite {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

Vec3 Vec3::fromColor(unsigned int color) {
  // Bits 16..23 give x, 8..15 give y and 0..7 give z; anything above bit 23 is ignored, so
  // 0xFF8000 gives (1, 128/255 ≈ 0.502, 0).
  return Vec3(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
              (color & 0xFF) / 255.0f);
}

float Vec3::angle(const Vec3& v1, const Vec3& v2) {
  float dx = v1.y * v2.z - v1.z * v2.y;
  float dy = v1.z * v2.x - v1.x * v2.z;
  float dz = v1.x * v2.y - v1.y * v2.x;
  // atan2 of the cross-product length against the dot product stays in 0..pi; adding
  // MATH_FLOAT_SMALL keeps the first argument positive, so two zero vectors give atan2(positive,
  // 0) = pi/2.
  return std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz) + MATH_FLOAT_SMALL, dot(v1, v2));
}

void Vec3::clamp(const Vec3& min, const Vec3& max) {
  x = clampf(x, min.x, max.x);
  y = clampf(y, min.y, max.y);
  z = clampf(z, min.z, max.z);
}

// Copying into dst first lets v and dst be the same vector.
void Vec3::clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst) {
  *dst = v;
  dst->clamp(min, max);
}

void Vec3::cross(const Vec3& v) { cross(*this, v, this); }

void Vec3::cross(const Vec3& v1, const Vec3& v2, Vec3* dst) {
  // Passes &x as the start of three floats, relying on x, y and z being laid out one after
  // another.
  MathUtil::crossVec3(&v1.x, &v2.x, &dst->x);
}

float Vec3::distance(const Vec3& v) const { return std::sqrt(distanceSquared(v)); }

float Vec3::distanceSquared(const Vec3& v) const {
  float dx = v.x - x;
  float dy = v.y - y;
  float dz = v.z - z;
  return dx * dx + dy * dy + dz * dz;
}

float Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

Vec3& Vec3::normalize() {
  float n = x * x + y * y + z * z;
  // An exact unit length skips the square root and the division.
  if (n == 1.0f) return *this;
  n = std::sqrt(n);
  // Near-zero vectors are left as they are rather than divided by a tiny length; (3, 0, 4) gives n
  // = 25, length 5, factor 0.2 and becomes (0.6, 0, 0.8).
  if (n < MATH_TOLERANCE) return *this;
  n = 1.0f / n;
  x *= n;
  y *= n;
  z *= n;
  return *this;
}

Vec3 Vec3::getNormalized() const {
  Vec3 v(*this);
  v.normalize();
  return v;
}

void Vec3::smooth(const Vec3& target, float elapsedTime, float responseTime) {
  // With elapsed 0.1 and responseTime 0.3 the vector covers a quarter of the gap; elapsed of zero
  // or less changes nothing, and responseTime 0 jumps straight to target.
  if (elapsedTime > 0) *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

}  // namespace kite
