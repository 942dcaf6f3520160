/*
 * An axis-aligned box held as its min and max corners. reset() inverts the corners to ±99999, so
 * the box reads as empty and the first merge or updateMinMax adopts the incoming bounds.
 * transform() fits a new box around the eight transformed corners. After a rotation that box can
 * be larger than the original.
 */
#include "3d/AABB.h"

#include <algorithm>

namespace kite {
namespace aabb_detail {

constexpr float kEmptyExtent = 99999.0f;

// Both bounds inclusive.
bool within(float value, float low, float high) { return value >= low && value <= high; }

}  // namespace aabb_detail

AABB::AABB() { reset(); }

AABB::AABB(const Vec3& min, const Vec3& max) { set(min, max); }

void AABB::set(const Vec3& min, const Vec3& max) {
  _min = min;
  _max = max;
}

void AABB::reset() {
  using aabb_detail::kEmptyExtent;
  _min.set(kEmptyExtent, kEmptyExtent, kEmptyExtent);
  _max.set(-kEmptyExtent, -kEmptyExtent, -kEmptyExtent);
}

// The box is empty when any axis is inverted; min equal to max counts as a non-empty box.
bool AABB::isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }

// `dst` must hold eight entries. Entries 0 to 3 lie at max z and entries 4 to 7 at min z.
void AABB::getCorners(Vec3* dst) const {
  dst[0].set(_min.x, _max.y, _max.z);
  dst[1].set(_min.x, _min.y, _max.z);
  dst[2].set(_max.x, _min.y, _max.z);
  dst[3].set(_max.x, _max.y, _max.z);
  dst[4].set(_max.x, _max.y, _min.z);
  dst[5].set(_max.x, _min.y, _min.z);
  dst[6].set(_min.x, _min.y, _min.z);
  dst[7].set(_min.x, _max.y, _min.z);
}

// On each axis the ranges overlap when either min lies inside the other's range. Both ends are
// inclusive, so boxes that only touch count as intersecting.
bool AABB::intersects(const AABB& other) const {
  using aabb_detail::within;
  return (within(_min.x, other._min.x, other._max.x) || within(other._min.x, _min.x, _max.x)) &&
         (within(_min.y, other._min.y, other._max.y) || within(other._min.y, _min.y, _max.y)) &&
         (within(_min.z, other._min.z, other._max.z) || within(other._min.z, _min.z, _max.z));
}

bool AABB::containPoint(const Vec3& point) const {
  using aabb_detail::within;
  return within(point.x, _min.x, _max.x) && within(point.y, _min.y, _max.y) &&
         within(point.z, _min.z, _max.z);
}

// Merging in a reset box leaves this box unchanged, because its inverted bounds never win min or
// max.
void AABB::merge(const AABB& other) {
  _min.x = std::min(_min.x, other._min.x);
  _min.y = std::min(_min.y, other._min.y);
  _min.z = std::min(_min.z, other._min.z);
  _max.x = std::max(_max.x, other._max.x);
  _max.y = std::max(_max.y, other._max.y);
  _max.z = std::max(_max.z, other._max.z);
}

void AABB::updateMinMax(const Vec3* points, int count) {
  for (int i = 0; i < count; ++i) {
    const Vec3& p = points[i];
    _min.x = std::min(_min.x, p.x);
    _min.y = std::min(_min.y, p.y);
    _min.z = std::min(_min.z, p.z);
    _max.x = std::max(_max.x, p.x);
    _max.y = std::max(_max.y, p.y);
    _max.z = std::max(_max.z, p.z);
  }
}

void AABB::transform(const Mat4& matrix) {
  Vec3 corners[8];
  getCorners(corners);
  for (Vec3& corner : corners) matrix.transformPoint(&corner);
  // Resets before refitting so that the untransformed extent does not survive in the result.
  reset();
  updateMinMax(corners, 8);
}

}  // namespace kite
