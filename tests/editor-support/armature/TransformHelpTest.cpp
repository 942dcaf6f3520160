/*
 * Checks TransformHelp's conversions between a bone pose (position, two skews and two scales) and
 * both an affine transform and a 4 by 4 matrix, in both directions. It also checks the
 * parent-relative pose, and pose subtraction and addition. Two users of these transforms are
 * covered too: the collider detector, which recomputes contour vertices from a matrix, and the
 * sprite point test. Expected matrices are worked out from the pose with cosines and sines of the
 * skews.
 */
#include "editor-support/armature/TransformHelp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "2d/Sprite.h"
#include "editor-support/armature/BaseData.h"
#include "editor-support/armature/ColliderDetector.h"
#include "editor-support/armature/ContourData.h"
#include "editor-support/armature/SpriteContainPoint.h"
#include "PoseTestSupport.h"
#include "renderer/GLTestSupport.h"

namespace transform_help_test {

using editor::BaseData;
using editor::TransformHelp;

// Sets only the pose fields; every other field of BaseData keeps its default.
BaseData pose(float x, float y, float skewX, float skewY, float scaleX, float scaleY) {
  BaseData node;
  node.x = x;
  node.y = y;
  node.skewX = skewX;
  node.skewY = skewY;
  node.scaleX = scaleX;
  node.scaleY = scaleY;
  return node;
}

// Position is compared at 1e-4 and skews and scales at 1e-5, since positions are larger numbers
// with more float error.
void expectSamePose(const BaseData& actual, const BaseData& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
  EXPECT_NEAR(actual.skewX, expected.skewX, 1e-5);
  EXPECT_NEAR(actual.skewY, expected.skewY, 1e-5);
  EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-5);
  EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-5);
}

TEST(TransformHelpTest, PosesGoToMatricesAndBackInBothForms) {
  struct Case {
    const char* name;
    BaseData node;
    float a, b, c, d;
  };
  const double s5 = std::sin(0.5), c5 = std::cos(0.5), s2 = std::sin(0.2), c2 = std::cos(0.2);
  // The expected entries follow a = scaleX·cos(skewY), b = scaleX·sin(skewY), c =
  // scaleY·sin(skewX), d = scaleY·cos(skewX). For "pure skew" this gives a = 1.5, b = 0, c = 2·sin
  // 0.2, d = 2·cos 0.2.
  const Case cases[] = {
      {"rotation, scales 2 and 3", pose(10, -4, -0.5f, 0.5f, 2, 3), float(2 * c5), float(2 * s5), float(-3 * s5),
       float(3 * c5)},
      {"pure skew", pose(0, 0, 0.2f, 0, 1.5f, 2), 1.5f, 0, float(2 * s2), float(2 * c2)},
      {"identity", pose(0, 0, 0, 0, 1, 1), 1, 0, 0, 1},
      {"quarter turn", pose(3, 4, float(-M_PI / 2), float(M_PI / 2), 1, 1), 0, 1, -1, 0},
      {"scaled skews", pose(-7, 2, 0.3f, -0.1f, 0.5f, 4), float(0.5 * std::cos(-0.1)), float(0.5 * std::sin(-0.1)),
       float(4 * std::sin(0.3)), float(4 * std::cos(0.3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kite::AffineTransform affine;
    TransformHelp::nodeToMatrix(c.node, affine);
    EXPECT_NEAR(affine.a, c.a, 1e-6);
    EXPECT_NEAR(affine.b, c.b, 1e-6);
    EXPECT_NEAR(affine.c, c.c, 1e-6);
    EXPECT_NEAR(affine.d, c.d, 1e-6);
    // The translation is copied exactly, so these use EXPECT_EQ rather than a tolerance.
    EXPECT_EQ(affine.tx, c.node.x);
    EXPECT_EQ(affine.ty, c.node.y);

    kite::Mat4 matrix;
    TransformHelp::nodeToMatrix(c.node, matrix);
    // The affine's 2 by 2 block goes to elements 0, 1, 4 and 5 and its translation to 12 and 13,
    // with the z axis left as identity.
    const float expected[16] = {affine.a, affine.b, 0, 0, affine.c, affine.d, 0, 0, 0, 0, 1, 0,
                                affine.tx, affine.ty, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix.m[i], expected[i]) << "element " << i;

    BaseData fromAffine;
    // zOrder is set first to show that matrixToNode writes only the pose fields.
    fromAffine.zOrder = 6;
    TransformHelp::matrixToNode(affine, fromAffine);
    // The quarter-turn case shows the skews recovered as −π/2 and π/2, matching the pose they came
    // from.
    expectSamePose(fromAffine, c.node);
    EXPECT_EQ(fromAffine.zOrder, 6);
    BaseData fromMat4;
    TransformHelp::matrixToNode(matrix, fromMat4);
    expectSamePose(fromMat4, c.node);
  }
}

TEST(TransformHelpTest, PoseRelativeToItsParentComposesBackToTheWorldPose) {
  const BaseData parent = pose(20, 10, -0.4f, 0.4f, 2, 2);
  const BaseData world = pose(35, -5, 0.1f, 0.9f, 1.5f, 0.5f);
  BaseData relative = world;
  // transformFromParent rewrites the world pose in place into one relative to the parent.
  TransformHelp::transformFromParent(relative, parent);

  pose_test_support::expectComposesTo(relative, parent, world);
}

TEST(TransformHelpTest, SubtractingThenAddingAPoseRestoresTheTarget) {
  BaseData target = pose(1, 2, 0.3f, -0.3f, 1.25f, 0.75f);
  target.zOrder = 4;
  target.a = 17;
  const BaseData original = target;
  const BaseData source = pose(-8, 0.5f, 1.1f, 0.2f, 2, -1);
  TransformHelp::nodeSub(target, source);
  // nodeSub works field by field: x is 1 − (−8) = 9 and scaleY is 0.75 − (−1) = 1.75.
  EXPECT_FLOAT_EQ(target.x, 9.0f);
  EXPECT_FLOAT_EQ(target.scaleY, 1.75f);
  TransformHelp::nodeConcat(target, source);
  expectSamePose(target, original);
  EXPECT_EQ(target.zOrder, 4);
  // Neither nodeSub nor nodeConcat touches zOrder or the field a.
  EXPECT_EQ(target.a, 17);
}

TEST(TransformHelpTest, DetectorRecomputesContoursOnlyWhileActive) {
  auto* contour = new editor::ContourData();
  contour->addVertex(kite::Vec2(1, 0));
  contour->addVertex(kite::Vec2(0, 2));
  editor::ColliderDetector* detector = editor::ColliderDetector::create(nullptr);
  ASSERT_NE(detector, nullptr);
  kite::Vector<editor::ContourData*> contours;
  contours.pushBack(contour);
  detector->addContourDataList(contours);
  // The test's vector keeps its own hold, so the contour stays alive after this release.
  contour->release();
  ASSERT_EQ(detector->getColliderBodyList().size(), 1);
  editor::ColliderBody* body = detector->getColliderBodyList().at(0);
  // 1 is the detector's list.
  EXPECT_EQ(body->getReferenceCount(), 1u);
  EXPECT_EQ(contour->getReferenceCount(), 2u);  // the body and the test's vector

  kite::Mat4 moved;
  TransformHelp::nodeToMatrix(pose(10, 20, -0.5f, 0.5f, 2, 2), moved);
  // While the detector is inactive, updating the transform leaves the calculated vertices at their
  // zeros.
  detector->updateTransform(moved);
  const std::vector<kite::Vec2> zeros{kite::Vec2(0, 0), kite::Vec2(0, 0)};
  EXPECT_EQ(body->getCalculatedVertexList(), zeros);

  detector->setActive(true);
  detector->updateTransform(moved);
  const std::vector<kite::Vec2>& calculated = body->getCalculatedVertexList();
  // The matrix turns by 0.5 and scales by 2 about (10, 20): vertex (1, 0) maps to (10 + 2·cos 0.5,
  // 20 + 2·sin 0.5) and vertex (0, 2) to (10 − 4·sin 0.5, 20 + 4·cos 0.5).
  EXPECT_NEAR(calculated[0].x, 10 + 2 * std::cos(0.5), 1e-4);
  EXPECT_NEAR(calculated[0].y, 20 + 2 * std::sin(0.5), 1e-4);
  EXPECT_NEAR(calculated[1].x, 10 - 4 * std::sin(0.5), 1e-4);
  EXPECT_NEAR(calculated[1].y, 20 + 4 * std::cos(0.5), 1e-4);

  detector->setActive(false);
  detector->updateTransform(kite::Mat4::IDENTITY);
  // calculated is a reference into the body, so this shows the identity update made while inactive
  // left the stored vertices alone.
  EXPECT_NEAR(calculated[0].x, 10 + 2 * std::cos(0.5), 1e-4);
  // Clearing the pool frees the autoreleased detector.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

class SpriteContainPointTest : public kite_test::GLDrawTest {};

TEST_F(SpriteContainPointTest, EveryEdgeOfTheContentRectangleCounts) {
  kite::Sprite* sprite = kite::Sprite::create();
  // With anchor 0 and position (100, 50), the content spans x 100 to 140 and y 50 to 70.
  sprite->setContentSize(kite::Size(40, 20));
  sprite->setAnchorPoint(kite::Vec2(0, 0));
  sprite->setPosition(100, 50);
  struct Case {
    float x, y;
    bool inside;
  };
  // All four edges and the corner count as inside; 0.1 past any edge is outside.
  const Case cases[] = {{100, 60, true},  {140, 60, true},  {120, 50, true},   {120, 70, true},
                        {140, 70, true},  {120, 60, true},  {99.9f, 60, false}, {140.1f, 60, false},
                        {120, 49.9f, false}, {120, 70.1f, false}};
  for (const Case& c : cases) {
    kite::Vec2 local;
    EXPECT_EQ(editor::isSpriteContainPoint(sprite, kite::Vec2(c.x, c.y), local), c.inside) << c.x << ", " << c.y;
    // local is the point less the sprite's origin, and it is filled in for outside points as well.
    EXPECT_NEAR(local.x, c.x - 100, 1e-4);
    EXPECT_NEAR(local.y, c.y - 50, 1e-4);
  }
}

}  // namespace transform_help_test
