/*
 * Keeps a plane scaled to a unit normal and classifies points by the sign of their distance from
 * it, with no tolerance.
 */
#include "3d/Plane.h"

namespace kite {

Plane::Plane() : _normal(0.0f, 0.0f, 1.0f), _distance(0.0f) {}

void Plane::initPlane(const Vec3& normal, float distance) {
  const float length = normal.length();
  _normal = normal / length;
  // Scaling both keeps the same plane: normal (0, 0, 2) with distance 4 becomes (0, 0, 1) with 2.
  _distance = distance / length;
}

Plane::Side Plane::getSide(const Vec3& point) const {
  // Only an exact zero counts as on the plane; any rounding puts a point in front or behind.
  const float d = _normal.dot(point) - _distance;
  if (d > 0) return Side::IN_FRONT;
  if (d < 0) return Side::BEHIND;
  return Side::ON_PLANE;
}

}  // namespace kite
