#pragma once
// Six-float 2D affine transform: (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
// (a, b) is the image of the x axis, (c, d) that of the y axis.
#include "math/Geometry.h"
#include "math/Mat4.h"

namespace kite {

struct AffineTransform {
  float a, b, c, d;
  float tx, ty;

  static const AffineTransform IDENTITY;
};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
AffineTransform AffineTransformMakeIdentity();

// Products and sums in double precision, rounded once to float.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The point (x, y, 0, 1) through the matrix; x and y of the result.
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
// Bounding rectangle of the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& anAffineTransform);
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);

// Translation by (x, y) taken through t's linear part.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y);
// Rotates t's linear part by anAngle radians.
AffineTransform AffineTransformRotate(const AffineTransform& t, float anAngle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// t1 followed by t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// m1 * m2.
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
// Not guarded: a singular transform gives infinities or NaNs.
AffineTransform AffineTransformInvert(const AffineTransform& t);

// Between a column-major 4x4 matrix and the affine form (z and w dropped).
void GLToCGAffine(const float* m, AffineTransform* t);
void CGAffineToGL(const AffineTransform& t, float* m);

}  // namespace kite
