#pragma once
// Checks that a pose made relative to its parent composes back, through the
// parent's matrix, to the pose it was made from.
#include <gtest/gtest.h>

#include "editor-support/armature/BaseData.h"
#include "editor-support/armature/TransformHelp.h"

namespace pose_test_support {

inline void expectComposesTo(const editor::BaseData& relative, const editor::BaseData& parent,
                             const editor::BaseData& world) {
  kite::AffineTransform relativeMatrix, parentMatrix, worldMatrix;
  editor::TransformHelp::nodeToMatrix(relative, relativeMatrix);
  editor::TransformHelp::nodeToMatrix(parent, parentMatrix);
  editor::TransformHelp::nodeToMatrix(world, worldMatrix);
  const kite::AffineTransform composed = kite::AffineTransformConcat(relativeMatrix, parentMatrix);
  EXPECT_NEAR(composed.a, worldMatrix.a, 1e-5);
  EXPECT_NEAR(composed.b, worldMatrix.b, 1e-5);
  EXPECT_NEAR(composed.c, worldMatrix.c, 1e-5);
  EXPECT_NEAR(composed.d, worldMatrix.d, 1e-5);
  EXPECT_NEAR(composed.tx, worldMatrix.tx, 1e-4);
  EXPECT_NEAR(composed.ty, worldMatrix.ty, 1e-4);
}

}  // namespace pose_test_support
