// The skeleton node: its marker shape, its bounds, and a 64 × 64 window
// (one point per pixel) showing the skins of all its bones in one z order
// and the markers in two batched draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "2d/Layer.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/timeline/BoneNode.h"
#include "editor-support/timeline/SkeletonNode.h"
#include "MarkerPictureTestSupport.h"
#include "support/DirectorEnder.h"

namespace skeleton_node_test {

using editor::timeline::BoneNode;
using editor::timeline::SkeletonNode;
using kite::Color4B;

// Opens the marker shape to the tests.
class ShapeSkeleton : public SkeletonNode {
 public:
  static ShapeSkeleton* create() {
    auto* skeleton = new ShapeSkeleton();
    EXPECT_TRUE(skeleton->init());
    skeleton->autorelease();
    return skeleton;
  }
  std::string describeShape() const {
    std::string text;
    for (const kite::Vec2& point : _shapeVertices) {
      char buffer[48];
      std::snprintf(buffer, sizeof buffer, "%s(%g, %g)", text.empty() ? "" : " ", point.x, point.y);
      text += buffer;
    }
    return text;
  }
  const kite::Color4F& shapeColour(int i) const { return _shapeColors[i]; }
};

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// A solid square skin of `side` points, its lower-left corner at `at` in
// its bone's space.
kite::Node* squareSkin(const Color4B& colour, float side, const kite::Vec2& at) {
  kite::LayerColor* skin = kite::LayerColor::create(colour);
  skin->setContentSize(kite::Size(side, side));
  skin->setPosition(at);
  return skin;
}

BoneNode* boneAt(float x, float y, int zOrder) {
  BoneNode* bone = BoneNode::create();
  bone->setPosition(kite::Vec2(x, y));
  bone->setLocalZOrder(zOrder);
  return bone;
}

class SkeletonNodeTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);  // the marker's program
    kite::Director::getInstance();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(SkeletonNodeTest, MarkerShapeAndColours) {
  ShapeSkeleton* skeleton = ShapeSkeleton::create();
  EXPECT_EQ(skeleton->getRootSkeleton(), skeleton);
  EXPECT_EQ(skeleton->getDebugDrawLength(), 20.0f);
  EXPECT_EQ(skeleton->describeShape(), "(0, -10) (2.5, 0) (-2.5, 0) (0, 10) (0, -2.5) (-10, 0) (10, 0) (0, 2.5)");
  EXPECT_EQ(skeleton->shapeColour(0), kite::Color4F(0, 0, 0, 0)) << "transparent until the colour is set";

  skeleton->setDebugDrawLength(40);
  skeleton->setContentSize(kite::Size(8, 4));
  skeleton->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
  EXPECT_EQ(skeleton->describeShape(), "(4, -8) (9, 2) (-1, 2) (4, 12) (4, -0.5) (-16, 2) (24, 2) (4, 4.5)");
  skeleton->setDebugDrawColor(kite::Color4F(1, 0, 0, 1));
  EXPECT_EQ(skeleton->shapeColour(7), kite::Color4F(1, 0, 0, 1));
}

TEST_F(SkeletonNodeTest, BoundsCoverTheVisibleSkinsOfTheWholeSkeleton) {
  SkeletonNode* skeleton = SkeletonNode::create();
  skeleton->setPosition(kite::Vec2(10, 20));
  BoneNode* arm = boneAt(5, 0, 0);
  BoneNode* hand = boneAt(10, 0, 0);
  arm->addChild(hand);
  skeleton->addChild(arm);
  kite::Node* hidden = squareSkin(kRed, 100, kite::Vec2::ZERO);
  skeleton->addSkin(hidden, false);
  // A bone without skins adds nothing, not even its origin.
  EXPECT_EQ(skeleton->getBoundingBox(), kite::Rect(10, 20, 0, 0)) << "nothing shown: zero, moved to the parent";

  hand->addSkin(squareSkin(kRed, 4, kite::Vec2(1, 1)), true);
  EXPECT_EQ(skeleton->getBoundingBox(), kite::Rect(26, 21, 4, 4));
  skeleton->addSkin(squareSkin(kRed, 2, kite::Vec2(-3, -3)), true);
  arm->setScale(2.0f);
  // The hand's skin spans 5 + 2 × (11 .. 15) by 2 × (1 .. 5); the
  // skeleton's own from -3 to -1.
  EXPECT_EQ(skeleton->getBoundingBox(), kite::Rect(10 - 3, 20 - 3, 35 + 3, 10 + 3));
}

class SkeletonNodePictureTest : public kite_test::MarkerPictureTest {
 protected:
  // A skeleton at (32, 32): a bone "front" and, through a plain bone, a
  // deeper bone "back"; each carries a square skin over the centre, and
  // "back" also one of its own at the left.
  void buildSkeleton(int frontZ, int backZ) {
    skeleton = SkeletonNode::create();
    skeleton->setPosition(kite::Vec2(32, 32));
    front = boneAt(0, 0, frontZ);
    front->addSkin(squareSkin(kRed, 20, kite::Vec2(-10, -10)), true);
    holder = boneAt(0, 0, 0);
    back = boneAt(0, 0, backZ);
    back->addSkin(squareSkin(kGreen, 20, kite::Vec2(-10, -10)), true);
    back->addSkin(squareSkin(kGreen, 6, kite::Vec2(-28, -3)), true);
    holder->addChild(back);
    // The hierarchy alone would draw front first, back last.
    skeleton->addChild(front);
    skeleton->addChild(holder);
    scene->addChild(skeleton);
  }

  SkeletonNode* skeleton = nullptr;
  BoneNode* front = nullptr;
  BoneNode* holder = nullptr;
  BoneNode* back = nullptr;
};

TEST_F(SkeletonNodePictureTest, SkinsOfAllBonesFollowOneZOrder) {
  const struct {
    int frontZ, backZ;
    Color4B centre;
  } cases[] = {{5, -1, kRed}, {-1, 5, kGreen}};
  for (const auto& c : cases) {
    buildSkeleton(c.frontZ, c.backZ);
    renderFrame();
    expectColours({{"centre", 32, 32, c.centre}, {"back's own skin", 6, 32, kGreen}},
                  "SkeletonNodePictureTest-z" + std::to_string(c.frontZ));
    skeleton->removeFromParent();
  }
}

TEST_F(SkeletonNodePictureTest, HidingABoneDropsItsSubtreesSkinsNextFrame) {
  buildSkeleton(-1, 5);
  renderFrame();
  holder->setVisible(false);
  renderFrame();
  expectColours({{"centre", 32, 32, kRed}, {"back's own skin", 6, 32, kBlack}}, "SkeletonNodePictureTest-hidden");
  holder->setVisible(true);
  renderFrame();
  expectColours({{"centre", 32, 32, kGreen}, {"back's own skin", 6, 32, kGreen}}, "SkeletonNodePictureTest-shown");
}

TEST_F(SkeletonNodePictureTest, SkinsFollowABoneMovedWithItsAncestor) {
  buildSkeleton(-1, 5);
  renderFrame();
  holder->setPosition(kite::Vec2(0, 20));
  renderFrame();
  expectColours({{"back's own skin, moved up", 6, 52, kGreen}, {"where it was", 6, 32, kBlack}},
                "SkeletonNodePictureTest-moved");
}

TEST_F(SkeletonNodePictureTest, DebugDrawingBatchesEveryMarkerInTwoDraws) {
  skeleton = SkeletonNode::create();
  skeleton->setPosition(kite::Vec2(32, 32));
  skeleton->setDebugDrawColor(kite::Color4F(0, 0, 1, 1));
  front = boneAt(0, 0, -1);
  holder = boneAt(0, 0, 0);
  back = boneAt(-20, -20, 5);
  back->setDebugDrawColor(kite::Color4F(1, 0, 0, 1));
  holder->addChild(back);
  skeleton->addChild(front);
  skeleton->addChild(holder);
  scene->addChild(skeleton);

  renderCounted();
  EXPECT_EQ(fans + strips, 0) << "debug drawing off queues no marker";
  EXPECT_EQ(draws, 0u);
  // The camera's background pass sets pointers of its own.
  const int backgroundPointers = pointers;

  skeleton->setDebugDrawEnabled(true);
  renderCounted();
  EXPECT_EQ(strips, 2) << "the skeleton's own cross";
  EXPECT_EQ(fans, 3) << "one fan per bone";
  EXPECT_EQ(pointers - backgroundPointers, 4) << "one pair of attribute pointers per draw";
  EXPECT_EQ(draws, 2u);
  EXPECT_EQ(vertices, 8u + 3 * 4);
  expectColours({{"the skeleton's cross", 31, 36, Color4B(0, 0, 255, 255)},
                 {"back's rack", 16, 12, kRed},
                 {"clear of every marker", 20, 50, kBlack}},
                "SkeletonNodePictureTest-markers");

  // One bone more: still two draws, from the same arrays.
  back->addChild(boneAt(5, 5, 0));
  renderCounted();
  EXPECT_EQ(fans, 4);
  EXPECT_EQ(draws, 2u);
}

}  // namespace skeleton_node_test
