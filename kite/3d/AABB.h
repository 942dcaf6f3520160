#pragma once
// An axis-aligned bounding box in whatever space its owner keeps it.
#include "math/Mat4.h"
#include "math/Vec3.h"

namespace kite {

class AABB {
 public:
  // The empty box: its min lies above its max, so the first point or box
  // merged in replaces both corners.
  AABB();
  // Stored as given, not reordered.
  AABB(const Vec3& min, const Vec3& max);
  AABB(const AABB& box) = default;
  AABB& operator=(const AABB& box) = default;

  void set(const Vec3& min, const Vec3& max);
  void reset();
  bool isEmpty() const;

  // The four corners of the max-z face, then those of the min-z face, each
  // face taken in the same turning sense.
  void getCorners(Vec3* dst) const;

  // Touching boxes intersect: bounds count as inside.
  bool intersects(const AABB& other) const;
  bool containPoint(const Vec3& point) const;

  void merge(const AABB& other);
  // Grows the box around the points; a count of zero or less changes nothing.
  void updateMinMax(const Vec3* points, int count);
  // The smallest box around the eight corners moved by the matrix. An empty
  // box comes out non-empty (its sentinel corners move too).
  void transform(const Mat4& matrix);

  Vec3 _min;
  Vec3 _max;
};

}  // namespace kite
