#pragma once
// An oriented plane: a point p lies on it when normal · p = distance.
#include "math/Vec3.h"

namespace kite {

class Plane {
 public:
  enum class Side {
    ON_PLANE = 0,
    IN_FRONT = 1,  // on the side the normal points to
    BEHIND = 2,
  };

  // Normal (0, 0, 1), distance 0.
  Plane();

  // Both divided by the normal's length; the normal must not be zero.
  void initPlane(const Vec3& normal, float distance);
  Side getSide(const Vec3& point) const;

  const Vec3& getNormal() const { return _normal; }
  float getDist() const { return _distance; }

 private:
  Vec3 _normal;
  float _distance;
};

}  // namespace kite
