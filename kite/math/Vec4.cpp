/*
 * Defines the Vec4 members that are not inline in the header: the named constants including
 * UNIT_W, RGBA colour unpacking, the angle, clamping, squared distance, normalisation and a
 * lexicographic ordering.
 */
#include "math/Vec4.h"

namespace kite {

const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);
const Vec4 Vec4::UNIT_X(1.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Y(0.0f, 1.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Z(0.0f, 0.0f, 1.0f, 0.0f);
const Vec4 Vec4::UNIT_W(0.0f, 0.0f, 0.0f, 1.0f);

Vec4 Vec4::fromColor(unsigned int color) {
  // The top byte gives x and the lowest byte gives w, so 0xFF000080 gives (1, 0, 0, 128/255 ≈
  // 0.502).
  return Vec4(((color >> 24) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f,
              ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f);
}

float Vec4::angle(const Vec4& v1, const Vec4& v2) {
  float dx = v1.w * v2.x - v1.x * v2.w - v1.y * v2.z + v1.z * v2.y;
  float dy = v1.w * v2.y - v1.y * v2.w - v1.z * v2.x + v1.x * v2.z;
  float dz = v1.w * v2.z - v1.z * v2.w - v1.x * v2.y + v1.y * v2.x;
  // When both w are 0, the w terms vanish and (dx, dy, dz) is the negated cross product of the xyz
  // parts, which has the same length; the dot product then reduces to xyz, so the result matches
  // Vec3::angle.
  return std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz) + MATH_FLOAT_SMALL, dot(v1, v2));
}

void Vec4::clamp(const Vec4& min, const Vec4& max) {
  x = clampf(x, min.x, max.x);
  y = clampf(y, min.y, max.y);
  z = clampf(z, min.z, max.z);
  w = clampf(w, min.w, max.w);
}

// Copying into dst first lets v and dst be the same vector.
void Vec4::clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst) {
  *dst = v;
  dst->clamp(min, max);
}

float Vec4::distanceSquared(const Vec4& v) const {
  float dx = v.x - x, dy = v.y - y, dz = v.z - z, dw = v.w - w;
  return dx * dx + dy * dy + dz * dz + dw * dw;
}

void Vec4::normalize() {
  float n = lengthSquared();
  // Uses the same early exits as Vec3::normalize: an exact unit length skips the work, and a
  // length below MATH_TOLERANCE is left unscaled.
  if (n == 1.0f) return;
  n = std::sqrt(n);
  if (n < MATH_TOLERANCE) return;
  n = 1.0f / n;
  scale(n);
}

Vec4 Vec4::getNormalized() const {
  Vec4 v(*this);
  v.normalize();
  return v;
}

bool Vec4::operator<(const Vec4& v) const {
  // Compares x first and looks at a later component only on a tie, so (1, 9, 9, 9) < (2, 0, 0, 0);
  // this gives std::map and std::sort an ordering to use.
  if (x != v.x) return x < v.x;
  if (y != v.y) return y < v.y;
  if (z != v.z) return z < v.z;
  return w < v.w;
}

}  // namespace kite
