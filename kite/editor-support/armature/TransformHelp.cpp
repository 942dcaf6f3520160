/*
 * Converts bone poses (position, two skews, two scales) to 2D affine or 4x4 matrices and back. It
 * also makes a pose relative to its parent by combining it with the parent's inverse matrix. The
 * forward path computes the linear terms in double precision. The backward path reads the images
 * of the unit axes to recover the skews, and the column lengths to recover the scales. nodeConcat
 * and nodeSub work field by field, with no matrix math.
 */
#include "editor-support/armature/TransformHelp.h"

#include <cmath>

#include "editor-support/armature/BaseData.h"

namespace editor {

namespace {

// The four linear terms of a pose, trigonometry in double precision.
struct PoseLinearPart {
  float a, b, c, d;
};

PoseLinearPart poseLinearPart(const BaseData& node) {
  const double kx = node.skewX;
  const double ky = node.skewY;
  const double sx = node.scaleX;
  const double sy = node.scaleY;
  // Only exact equality takes this branch. It gives the same terms as the general one, since
  // sin(-x) = -sin x and cos(-x) = cos x.
  if (node.skewX == -node.skewY) {
    // A plain rotation needs one sine and one cosine.
    const double sine = std::sin(kx);
    const double cosine = std::cos(kx);
    return {static_cast<float>(cosine * sx), static_cast<float>(-sine * sx), static_cast<float>(sine * sy),
            static_cast<float>(cosine * sy)};
  }
  // Example: both skews 0 with scales 2 and 3 give a = 2, b = 0, c = 0, d = 3.
  return {static_cast<float>(sx * std::cos(ky)), static_cast<float>(sx * std::sin(ky)),
          static_cast<float>(sy * std::sin(kx)), static_cast<float>(sy * std::cos(kx))};
}

// u is the image of the y axis, v that of the x axis, both without the
// translation.
void poseFromAxes(const kite::Vec2& u, const kite::Vec2& v, float a, float b, float c, float d, float tx, float ty,
                  BaseData& node) {
  // skewX is measured from the y axis: an image u = (0, 1) gives skewX 0, and u = (1, 0) gives
  // pi/2.
  node.skewX = 1.5707964f - atan2f(u.y, u.x);
  node.skewY = atan2f(v.y, v.x);
  // Scales are column lengths and never negative, so a flip comes back as a skew. Example: scaleX
  // -1 with skewY 0 returns scaleX 1 and skewY pi.
  node.scaleX = std::sqrt(a * a + b * b);
  node.scaleY = std::sqrt(c * c + d * d);
  node.x = tx;
  node.y = ty;
}

}  // namespace

void TransformHelp::nodeToMatrix(const BaseData& node, kite::AffineTransform& matrix) {
  const PoseLinearPart part = poseLinearPart(node);
  matrix = kite::AffineTransformMake(part.a, part.b, part.c, part.d, node.x, node.y);
}

void TransformHelp::nodeToMatrix(const BaseData& node, kite::Mat4& matrix) {
  const PoseLinearPart part = poseLinearPart(node);
  // Starting from identity leaves z and the projective terms neutral; only the 2D terms and the
  // translation are filled in.
  matrix = kite::Mat4::IDENTITY;
  matrix.m[0] = part.a;
  matrix.m[1] = part.b;
  matrix.m[4] = part.c;
  matrix.m[5] = part.d;
  matrix.m[12] = node.x;
  matrix.m[13] = node.y;
}

void TransformHelp::matrixToNode(const kite::AffineTransform& matrix, BaseData& node) {
  const kite::Vec2 translation(matrix.tx, matrix.ty);
  // Taking away the translation leaves the axes' images: (0, 1) gives (c, d) and (1, 0) gives (a,
  // b).
  const kite::Vec2 u = kite::PointApplyAffineTransform(kite::Vec2(0, 1), matrix) - translation;
  const kite::Vec2 v = kite::PointApplyAffineTransform(kite::Vec2(1, 0), matrix) - translation;
  poseFromAxes(u, v, matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty, node);
}

void TransformHelp::matrixToNode(const kite::Mat4& matrix, BaseData& node) {
  const kite::Vec2 translation(matrix.m[12], matrix.m[13]);
  const kite::Vec2 u = kite::PointApplyTransform(kite::Vec2(0, 1), matrix) - translation;
  const kite::Vec2 v = kite::PointApplyTransform(kite::Vec2(1, 0), matrix) - translation;
  poseFromAxes(u, v, matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5], matrix.m[12], matrix.m[13], node);
}

void TransformHelp::transformFromParent(BaseData& node, const BaseData& parentNode) {
  kite::AffineTransform matrix;
  kite::AffineTransform parentMatrix;
  nodeToMatrix(node, matrix);
  nodeToMatrix(parentNode, parentMatrix);
  // The result goes back through matrixToNode, so only the transform fields of the node change.
  matrixToNode(kite::AffineTransformConcat(matrix, kite::AffineTransformInvert(parentMatrix)), node);
}

void TransformHelp::nodeConcat(BaseData& target, const BaseData& source) {
  // Scales add rather than multiply: 1 plus 1 gives 2.
  target.x += source.x;
  target.y += source.y;
  target.skewX += source.skewX;
  target.skewY += source.skewY;
  target.scaleX += source.scaleX;
  target.scaleY += source.scaleY;
}

void TransformHelp::nodeSub(BaseData& target, const BaseData& source) {
  target.x -= source.x;
  target.y -= source.y;
  target.skewX -= source.skewX;
  target.skewY -= source.skewY;
  target.scaleX -= source.scaleX;
  target.scaleY -= source.scaleY;
}

}  // namespace editor
