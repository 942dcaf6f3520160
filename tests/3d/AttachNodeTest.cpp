/*
 * Checks that an AttachNode places itself first by its bone's pose and then by its own position,
 * both in the matrices it reports and in what it passes to its children when visited. The fixture
 * gives the bone an x offset of 5, puts the parent at x 10 and gives the node a y offset of 1.
 * TearDown releases the bone, clears the current autorelease pool and ends any director a test
 * created.
 */
#include "3d/AttachNode.h"

#include <gtest/gtest.h>

#include "3d/Bone3D.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"

namespace attach_node_test {

using kite::Mat4;
using kite::Vec3;

Mat4 translation(float x, float y, float z) {
  Mat4 m;
  Mat4::createTranslation(x, y, z, &m);
  return m;
}

void expectTranslation(const Mat4& seen, float x, float y, float z) {
  const Mat4 want = translation(x, y, z);
  // Compares all sixteen elements with a tolerance, so rounding from matrix products does not fail
  // a test.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(seen.m[i], want.m[i], 1e-5f) << "element " << i;
}

class AttachNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This explicit retain is balanced by the release in TearDown.
    bone->retain();
    bone->setOriPose(translation(5, 0, 0));
    bone->resetPose();
    parent->setPosition3D(Vec3(10, 0, 0));
    parent->addChild(node);
    node->setPosition3D(Vec3(0, 1, 0));
  }
  void TearDown() override {
    bone->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    if (kite::Director* director = kite::Director::getInstanceIfExists()) {
      director->end();
      director->mainLoop();
    }
  }
  kite::Bone3D* bone = kite::Bone3D::create("hand");
  kite::Node* parent = kite::Node::create();
  kite::AttachNode* node = kite::AttachNode::create(bone);
};

TEST_F(AttachNodeTest, BoneThenOwnTransform) {
  // The bone's 5 on x and the node's own 1 on y give (5, 1, 0). The parent's 10 then makes (15, 1,
  // 0) in world space.
  expectTranslation(node->getNodeToParentTransform(), 5, 1, 0);
  expectTranslation(node->getNodeToWorldTransform(), 15, 1, 0);
  // The parent's world-to-node matrix times the node-to-parent one.
  expectTranslation(node->getWorldToNodeTransform(), -5, 1, 0);
  EXPECT_EQ(kite::AttachNode::create(nullptr), nullptr);
}

TEST_F(AttachNodeTest, ChildFollowsTheBoneOnTheNextVisit) {
  kite::Node* child = kite::Node::create();
  child->setPosition3D(Vec3(0, 0, 2));
  node->addChild(child);
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  // The node is visited with the parent's world matrix and flag 0. The child's (0, 0, 2) is added
  // on top of (15, 1, 0).
  node->visit(renderer, parent->getNodeToWorldTransform(), 0);
  expectTranslation(child->getModelViewTransform(), 15, 1, 2);

  const float moved[3] = {7, 0, 0};
  // The bone moves to x 7. The next visit must pick this up with no dirty flag from the parent: 10
  // + 7 = 17.
  bone->setAnimationValue(moved, nullptr, nullptr, this, 1.0f);
  bone->markWorldDirty(true);
  // Nothing told the node; the parent passes no dirty flag.
  node->visit(renderer, parent->getNodeToWorldTransform(), 0);
  expectTranslation(child->getModelViewTransform(), 17, 1, 2);
}

}  // namespace attach_node_test
