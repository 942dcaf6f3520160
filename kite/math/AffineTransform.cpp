/*
 * Implements the 2D affine helpers: building a transform, applying it to points, sizes and
 * rectangles, composing, inverting, and converting to and from column-major 4x4 matrices.
 * Rectangles go through their four corners, and boundingRect turns those corners back into an
 * axis-aligned box. The matrix conversions read and write only elements 0, 1, 4, 5, 12 and 13.
 */
#include "math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace kite {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
  return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeIdentity() { return AffineTransform::IDENTITY; }

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
  double x = point.x;
  double y = point.y;
  return Vec2(float(double(t.a) * x + double(t.c) * y + double(t.tx)),
              float(double(t.b) * x + double(t.d) * y + double(t.ty)));
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform) {
  Vec3 result;
  transform.transformVector(point.x, point.y, 0.0f, 1.0f, &result);
  return Vec2(result.x, result.y);
}

Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
  // Only the linear part applies, so translation is ignored; a 180-degree rotation (a = d = -1)
  // turns a 3 by 2 size into -3 by -2.
  return Size(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

namespace affine_detail {

// The corners may come in any order; min and max keep the width and height at zero or above.
Rect boundingRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
  float minX = std::min(std::min(p1.x, p2.x), std::min(p3.x, p4.x));
  float maxX = std::max(std::max(p1.x, p2.x), std::max(p3.x, p4.x));
  float minY = std::min(std::min(p1.y, p2.y), std::min(p3.y, p4.y));
  float maxY = std::max(std::max(p1.y, p2.y), std::max(p3.y, p4.y));
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace affine_detail

// A turned rectangle gets a larger box: a 10 by 10 square rotated 45 degrees about the origin
// spans about 14.14 each way.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& anAffineTransform) {
  float top = rect.getMinY();
  float left = rect.getMinX();
  float right = rect.getMaxX();
  float bottom = rect.getMaxY();
  return affine_detail::boundingRect(PointApplyAffineTransform(Vec2(left, top), anAffineTransform),
                                     PointApplyAffineTransform(Vec2(right, top), anAffineTransform),
                                     PointApplyAffineTransform(Vec2(left, bottom), anAffineTransform),
                                     PointApplyAffineTransform(Vec2(right, bottom), anAffineTransform));
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
  float top = rect.getMinY();
  float left = rect.getMinX();
  float right = rect.getMaxX();
  float bottom = rect.getMaxY();
  return affine_detail::boundingRect(PointApplyTransform(Vec2(left, top), transform),
                                     PointApplyTransform(Vec2(right, top), transform),
                                     PointApplyTransform(Vec2(left, bottom), transform),
                                     PointApplyTransform(Vec2(right, bottom), transform));
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y) {
  // The new offset is t applied to (x, y), so the translation happens before t: with t scaling by
  // 2, translating by (3, 0) gives tx = 6.
  return AffineTransformMake(t.a, t.b, t.c, t.d, t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float anAngle) {
  float sine = sinf(anAngle);
  float cosine = cosf(anAngle);
  // Each new axis is a mix of t's two axes, so the rotation acts before t and t's offset stays the
  // same.
  return AffineTransformMake(t.a * cosine + t.c * sine, t.b * cosine + t.d * sine,
                             t.c * cosine - t.a * sine, t.d * cosine - t.b * sine, t.tx, t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
  // Scales t's x axis by sx and its y axis by sy, before t's own mapping.
  return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
  // A point goes through t1 first, then through t2; t1 moving by (1, 0) followed by t2 scaling by
  // 2 gives tx = 2.
  return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                             t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

Mat4 TransformConcat(const Mat4& m1, const Mat4& m2) { return m1 * m2; }

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
  // Exact float comparison: 0 equals -0, and a NaN entry is never equal.
  return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
         t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
  // The variable holds the reciprocal of the determinant and scales the adjugate; a uniform scale
  // by 2 inverts to a = d = 0.5.
  float determinant = 1 / (t.a * t.d - t.b * t.c);
  return AffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c,
                             determinant * t.a, determinant * (t.c * t.ty - t.d * t.tx),
                             determinant * (t.b * t.tx - t.a * t.ty));
}

// Reads the x and y columns and the translation column, and ignores z and w.
void GLToCGAffine(const float* m, AffineTransform* t) {
  t->a = m[0];
  t->c = m[4];
  t->tx = m[12];
  t->b = m[1];
  t->d = m[5];
  t->ty = m[13];
}

void CGAffineToGL(const AffineTransform& t, float* m) {
  // Column-major: the z row and column are those of the identity.
  m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
  m[10] = m[15] = 1.0f;
  m[0] = t.a;
  m[4] = t.c;
  m[12] = t.tx;
  m[1] = t.b;
  m[5] = t.d;
  m[13] = t.ty;
}

}  // namespace kite
