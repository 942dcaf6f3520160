/*
 * Stores control points and a tangent per point and evaluates the curve segment by segment.
 * addPoint keeps the tangents current through recalcTangents. The whole-curve interpolate maps t
 * to a segment index and a local t. The segment form puts the segment's two points and two
 * tangents in a matrix, multiplies it by _coeffs, applies the product to (t^3, t^2, t, 1) and
 * keeps x, y and z.
 */
#include "particle3d/script/PSSimpleSpline.h"

#include <algorithm>

#include "math/Vec4.h"

namespace kite {

namespace ps_simple_spline {

constexpr float HERMITE_COEFFICIENTS[16] = {2, -2, 1, 1, -3, 3, -2, -1, 0, 0, 1, 0, 1, 0, 0, 0};

}  // namespace ps_simple_spline

PSSimpleSpline::PSSimpleSpline() : _coeffs(ps_simple_spline::HERMITE_COEFFICIENTS) {}

void PSSimpleSpline::addPoint(const Vec3& point) {
  _points.push_back(point);
  if (_autoCalculate) recalcTangents();
}

void PSSimpleSpline::clear() {
  _points.clear();
  _tangents.clear();
}

// Example with 5 points: t = 0.6 gives segment 2.4, so segment 2 at local t 0.4; t = 1 gives index
// 4, which the segment form turns into the last point.
Vec3 PSSimpleSpline::interpolate(float t) const {
  if (_points.empty()) return Vec3();
  t = std::min(t, 1.0f);
  const float segment = static_cast<float>(_points.size() - 1) * t;
  const auto index = segment > 0.0f ? static_cast<unsigned int>(segment) : 0u;
  return interpolate(index, segment - static_cast<float>(index));
}

Vec3 PSSimpleSpline::interpolate(unsigned int fromIndex, float t) const {
  const size_t count = _points.size();
  if (count == 0) return Vec3();
  if (fromIndex + 1 >= count) return _points.back();
  if (t == 0.0f) return _points[fromIndex];
  if (t == 1.0f) return _points[fromIndex + 1];
  // Tangents exist only after a recomputation; without them the segment
  // is the straight line.
  const Vec3 noTangent;
  const Vec3& p1 = _points[fromIndex];
  const Vec3& p2 = _points[fromIndex + 1];
  const Vec3& t1 = fromIndex < _tangents.size() ? _tangents[fromIndex] : noTangent;
  const Vec3& t2 = fromIndex + 1 < _tangents.size() ? _tangents[fromIndex + 1] : noTangent;

  const float points[16] = {p1.x, p1.y, p1.z, 1, p2.x, p2.y, p2.z, 1, t1.x, t1.y, t1.z, 1, t2.x, t2.y, t2.z, 1};
  const Mat4 pointMatrix(points);
  Mat4 product;
  Mat4::multiply(pointMatrix, _coeffs, &product);
  const float t2Power = t * t;
  const Vec4 powers(t2Power * t, t2Power, t, 1.0f);
  Vec4 result;
  product.transformVector(powers, &result);
  return Vec3(result.x, result.y, result.z);
}

void PSSimpleSpline::recalcTangents() {
  const size_t count = _points.size();
  if (count < 2) return;
  // Closed means exactly equal end points: the first tangent then skips the duplicate last point,
  // and the last tangent copies the first so the seam is smooth. Open points (0,0,0), (1,0,0),
  // (3,0,0) give tangents with x = 0.5, 1.5 and 1.
  const bool closed = _points.front() == _points.back();
  _tangents.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (i == 0) {
      _tangents[i] = closed ? (_points[1] - _points[count - 2]) * 0.5f : (_points[1] - _points[0]) * 0.5f;
    } else if (i == count - 1) {
      _tangents[i] = closed ? _tangents[0] : (_points[i] - _points[i - 1]) * 0.5f;
    } else {
      _tangents[i] = (_points[i + 1] - _points[i - 1]) * 0.5f;
    }
  }
}

}  // namespace kite
