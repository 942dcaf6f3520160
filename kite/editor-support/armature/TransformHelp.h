#pragma once
// editor::TransformHelp: bone poses to and from matrices, and pose sums.
// A pose's x axis maps to scaleX * (cos skewY, sin skewY) and its y axis to
// scaleY * (sin skewX, cos skewX); skewX = -skewY is a plain rotation.
#include "math/AffineTransform.h"
#include "math/Mat4.h"

namespace editor {

class BaseData;

class TransformHelp {
 public:
  static void nodeToMatrix(const BaseData& node, kite::AffineTransform& matrix);
  static void nodeToMatrix(const BaseData& node, kite::Mat4& matrix);

  // Position, skews and scales of the matrix; the other fields untouched.
  static void matrixToNode(const kite::AffineTransform& matrix, BaseData& node);
  static void matrixToNode(const kite::Mat4& matrix, BaseData& node);

  // Makes the pose relative to its parent's pose.
  static void transformFromParent(BaseData& node, const BaseData& parentNode);

  // Adds (subtracts) the source's position, skews and scales to (from) the
  // target's.
  static void nodeConcat(BaseData& target, const BaseData& source);
  static void nodeSub(BaseData& target, const BaseData& source);
};

}  // namespace editor
