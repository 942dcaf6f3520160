#include "3d/Frustum.h"

#include "renderer/Camera.h"

namespace kite {

bool Frustum::initFrustum(const Camera* camera) {
  _initialized = true;
  createPlane(camera);
  return true;
}

void Frustum::createPlane(const Camera* camera) {
  const float* m = camera->getViewProjectionMatrix().m;
  // Rows of the column-major matrix as (x, y, z, w).
  const float rows[4][4] = {{m[0], m[4], m[8], m[12]},
                            {m[1], m[5], m[9], m[13]},
                            {m[2], m[6], m[10], m[14]},
                            {m[3], m[7], m[11], m[15]}};
  const float* w = rows[3];
  // Left, right, bottom, top, near, far: w + row, w - row for rows x, y, z.
  for (int i = 0; i < PLANE_COUNT; ++i) {
    const float* row = rows[i / 2];
    const float sign = i % 2 == 0 ? 1.0f : -1.0f;
    const Vec3 abc(w[0] + sign * row[0], w[1] + sign * row[1], w[2] + sign * row[2]);
    _planes[i].initPlane(-abc, w[3] + sign * row[3]);
  }
}

bool Frustum::isOutOfFrustum(const AABB& aabb) const {
  if (!_initialized) return false;
  const int planeCount = _clipZ ? PLANE_COUNT : NEAR_PLANE;
  for (int i = 0; i < planeCount; ++i) {
    const Vec3& normal = _planes[i].getNormal();
    // The corner farthest inside this plane; if even it is in front, the
    // whole box is.
    const Vec3 inner(normal.x < 0 ? aabb._max.x : aabb._min.x, normal.y < 0 ? aabb._max.y : aabb._min.y,
                     normal.z < 0 ? aabb._max.z : aabb._min.z);
    if (_planes[i].getSide(inner) == Plane::Side::IN_FRONT) return true;
  }
  return false;
}

}  // namespace kite
