#pragma once
// A smooth curve through 3-D points: a cubic Hermite segment between each
// pair of neighbours, with Catmull-Rom tangents from the neighbours, closing
// smoothly when the first and last points coincide.
//
// Out-of-range arguments read nothing outside the points: t above 1 is
// taken as 1, an index past the last segment as the last point, and an
// empty spline gives (0, 0, 0). A negative t extrapolates the first
// segment's cubic.
#include <cstdint>
#include <vector>

#include "math/Mat4.h"
#include "math/Vec3.h"

namespace kite {

class PSSimpleSpline {
 public:
  PSSimpleSpline();

  // Appends the point; recomputes every tangent when automatic tangents
  // are on, so building n points costs O(n^2).
  void addPoint(const Vec3& point);
  const Vec3& getPoint(unsigned short index) const { return _points[index]; }
  // Counts modulo 65536.
  unsigned short getNumPoints() const { return static_cast<unsigned short>(_points.size()); }
  void clear();

  // The point at t over the whole curve, t in [0, 1].
  Vec3 interpolate(float t) const;
  // The point at t within the segment starting at `fromIndex`.
  Vec3 interpolate(unsigned int fromIndex, float t) const;

  void recalcTangents();
  const std::vector<Vec3>& getTangents() const { return _tangents; }

 private:
  bool _autoCalculate = true;
  std::vector<Vec3> _points;
  std::vector<Vec3> _tangents;
  // The Hermite basis, applied to (t^3, t^2, t, 1).
  Mat4 _coeffs;
};

}  // namespace kite
