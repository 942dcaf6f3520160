#pragma once
// A plane as a normal and an offset. The normal is kept as given, never
// normalised, so distances come in units of its length.
#include "math/Vec3.h"

namespace kite {

class PSPlane {
 public:
  // The plane through `point` with the normal `n`.
  void redefine(const Vec3& n, const Vec3& point) {
    normal = n;
    d = -n.dot(point);
  }
  // Positive on the side the normal points to.
  float getDistance(const Vec3& point) const { return normal.dot(point) + d; }

  Vec3 normal;
  float d = 0.0f;
};

}  // namespace kite
