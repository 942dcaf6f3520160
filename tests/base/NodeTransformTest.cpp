/*
 * Checks the node's transform and drawing code against hand-worked numbers. It covers the
 * node-to-parent matrix built from position, anchor, rotation, scale, skew and extra matrices,
 * conversions through parent chains, and the dirty flags that decide what a visit recomputes. It
 * also covers draw order, camera masks, normalized positions, and the cascade of colour and
 * opacity to children. Nodes come from create() or its like, which autoreleases them, so the
 * fixture's teardown clears the pool that frees them, while a parent keeps its children alive.
 * Subclasses count matrix reads and cascade updates, so tests check how much work a visit does as
 * well as its results.
 */
#include "base/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "NodeTestSupport.h"
#include "base/Director.h"
#include "renderer/Camera.h"

namespace node_transform_test {

using kite::Color3B;
using kite::Mat4;
using kite::Node;
using kite::Size;
using kite::Vec2;
using kite::Vec3;
using node_test_support::JournalNode;
using Journal = std::vector<std::string>;

// Absolute tolerance for every float comparison here; the expected matrices come from sines and
// tangents, so exact equality would fail.
constexpr float kTolerance = 1e-4f;

// Compares all sixteen entries, so a failure names the bad index. Mat4 is column-major, so m[12],
// m[13] and m[14] are the translation.
void expectMatrixNear(const Mat4& actual, const Mat4& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], kTolerance) << "m[" << i << "]";
}

// Identity with the given column-major entries replaced.
Mat4 matrixWith(std::initializer_list<std::pair<int, float>> entries) {
  Mat4 result;
  // Indices are column-major: 0, 5 and 10 are the diagonal scales, 1 is the x axis's y part, 4 the
  // y axis's x part, and 12 and 13 the x and y translation.
  for (const auto& entry : entries) result.m[entry.first] = entry.second;
  return result;
}

// Counts how often its node-to-parent matrix is asked for.
class CountingNode : public JournalNode {
 public:
  using JournalNode::JournalNode;
  // Counts every call, including those made by the node's own visit, so a test can tell a
  // recomputed matrix from a cached one. The counter is mutable because this method is const, and
  // the using-declaration below keeps the overload taking an ancestor visible.
  const Mat4& getNodeToParentTransform() const override {
    ++matrixReads;
    return JournalNode::getNodeToParentTransform();
  }
  using Node::getNodeToParentTransform;
  mutable int matrixReads = 0;
};

// Lets a test play the scene's part of choosing the camera being rendered.
class TestCamera : public kite::Camera {
 public:
  // Sets the camera that visits compare camera masks against; the test resets it to null before
  // releasing that camera.
  static void setVisiting(kite::Camera* camera) { _visitingCamera = camera; }
};

class NodeTransformTest : public node_test_support::NodeFixture {
 protected:
  // Visits from an identity matrix with no parent flags, so a node's model-view matrix is the
  // product of node-to-parent matrices from the root given.
  void visit(Node* root) { root->visit(director->getRenderer(), Mat4::IDENTITY, 0); }

  // Made like create(): the new node's one reference goes to the autorelease pool, which the
  // fixture clears in teardown.
  CountingNode* counting(const std::string& name) {
    auto* node = new CountingNode(&journal, name);
    node->autorelease();
    return node;
  }

  Journal journal;
};

struct TransformCase {
  const char* what;
  std::function<void(Node*)> setUp;
  Mat4 expected;
};

// Each case starts from a fresh node.
TEST_F(NodeTransformTest, NodeToParentMatchesHandComputedMatrices) {
  const float sin30 = 0.5f, cos30 = std::sqrt(3.0f) / 2.0f;
  const std::vector<TransformCase> cases = {
      {"anchor folds into the translation",
       [](Node* n) {
         // The anchor in points is 0.5 x (40, 20) = (20, 10), and it is taken off the position:
         // (100 - 20, 50 - 10) = (80, 40).
         n->setPosition(100, 50);
         n->setContentSize(Size(40, 20));
         n->setAnchorPoint(Vec2(0.5f, 0.5f));
       },
       matrixWith({{12, 80}, {13, 40}})},
      {"ignored anchor places the corner",
       [](Node* n) {
         n->setPosition(100, 50);
         n->setContentSize(Size(40, 20));
         n->setAnchorPoint(Vec2(0.5f, 0.5f));
         // With the anchor ignored, the position is where the node's corner goes, so the anchor
         // offset drops out of the translation.
         n->ignoreAnchorPointForPosition(true);
       },
       matrixWith({{12, 100}, {13, 50}})},
      {"rotation 90 turns clockwise", [](Node* n) { n->setRotation(90); },
       matrixWith({{0, 0}, {1, -1}, {4, 1}, {5, 0}})},
      {"scale about the anchor",
       [](Node* n) {
         // The anchor (5, 5) scaled by (2, 3) is (10, 15), and the translation pulls it back onto
         // position zero: (-10, -15).
         n->setContentSize(Size(10, 10));
         n->setAnchorPoint(Vec2(0.5f, 0.5f));
         n->setScale(2, 3);
       },
       matrixWith({{0, 2}, {5, 3}, {12, -10}, {13, -15}})},
      {"rotation, scale and anchor together",
       [](Node* n) {
         // After scale 2 and a clockwise 90, x goes to (0, -2) and y to (2, 0). The anchor (5, 10)
         // lands at (20, -10), so the translation is (50 - 20, 50 + 10) = (30, 60); the
         // one-argument setScale also sets z, giving m[10] = 2.
         n->setPosition(50, 50);
         n->setContentSize(Size(10, 20));
         n->setAnchorPoint(Vec2(0.5f, 0.5f));
         n->setScale(2);
         n->setRotation(90);
       },
       matrixWith({{0, 0}, {1, -2}, {4, 2}, {5, 0}, {10, 2}, {12, 30}, {13, 60}})},
      {"skew x about the anchor",
       [](Node* n) {
         // Skew x of 45 degrees adds tan 45 = 1 times y to x. The anchor (5, 5) would land at (10,
         // 5), so the translation is (-10, -5) to keep it on position zero.
         n->setContentSize(Size(10, 10));
         n->setAnchorPoint(Vec2(0.5f, 0.5f));
         n->setSkewX(45);
       },
       matrixWith({{4, 1}, {12, -10}, {13, -5}})},
      {"skew y", [](Node* n) { n->setSkewY(30); }, matrixWith({{1, sin30 / cos30}})},
      {"rotation x 90 turns y into z", [](Node* n) { n->setRotation3D(Vec3(90, 0, 0)); },
       matrixWith({{5, 0}, {6, 1}, {9, -1}, {10, 0}})},
      {"rotation y 90 turns x into -z", [](Node* n) { n->setRotation3D(Vec3(0, 90, 0)); },
       matrixWith({{0, 0}, {2, -1}, {8, 1}, {10, 0}})},
      {"rotational skew turns the y axis only", [](Node* n) { n->setRotationSkewX(30); },
       matrixWith({{4, sin30}, {5, cos30}})},
      {"position z and scale z",
       [](Node* n) {
         // Z position and z scale touch only m[10] and the z translation m[14].
         n->setPositionZ(7);
         n->setScaleZ(3);
       },
       matrixWith({{10, 3}, {14, 7}})},
      {"additional transform comes last",
       [](Node* n) {
         // The extra matrix applies in node space, before the node's own matrix. Its (1, 2) scaled
         // by 2 and moved by (10, 0) gives (12, 4); applied after the node's matrix it would give
         // (11, 2).
         n->setPosition(10, 0);
         n->setScale(2);
         Mat4 extra = matrixWith({{12, 1}, {13, 2}});
         n->setAdditionalTransform(&extra);
       },
       matrixWith({{0, 2}, {5, 2}, {10, 2}, {12, 12}, {13, 4}})},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.what);
    Node* node = Node::create();
    c.setUp(node);
    expectMatrixNear(node->getNodeToParentTransform(), c.expected);
    // Parent-to-node must undo node-to-parent; the check runs only when the determinant shows the
    // matrix can be inverted.
    Mat4 inverse = node->getParentToNodeTransform() * node->getNodeToParentTransform();
    if (std::fabs(node->getNodeToParentTransform().determinant()) > kTolerance) {
      expectMatrixNear(inverse, Mat4::IDENTITY);
    }
  }
}

// Whatever the skew, the anchor in node space, (5, 5) for 10 x 10 content, must land exactly on
// the position (30, 40).
TEST_F(NodeTransformTest, SkewKeepsTheAnchorOnThePosition) {
  Node* node = Node::create();
  node->setPosition(30, 40);
  node->setContentSize(Size(10, 10));
  node->setAnchorPoint(Vec2(0.5f, 0.5f));
  node->setSkewX(20);
  node->setSkewY(10);
  Vec3 anchor(5, 5, 0);
  node->getNodeToParentTransform().transformPoint(&anchor);
  EXPECT_NEAR(anchor.x, 30, kTolerance);
  EXPECT_NEAR(anchor.y, 40, kTolerance);
}

// Root at (1000, 0), parent at (10, 20) scaled by 2, child at (5, 5); stranger is never attached
// to anything.
TEST_F(NodeTransformTest, ParentChainsAndSpaceConversions) {
  Node* root = Node::create();
  Node* parent = Node::create();
  Node* child = Node::create();
  Node* stranger = Node::create();
  root->addChild(parent);
  parent->addChild(child);
  root->setPosition(1000, 0);
  parent->setPosition(10, 20);
  parent->setScale(2);
  child->setPosition(5, 5);

  // The point (1, 1) moves by the child's position to (6, 6). The parent's scale and position take
  // it to (2 x 6 + 10, 2 x 6 + 20) = (22, 32), and the root's position to (1022, 32).
  Vec2 world = child->convertToWorldSpace(Vec2(1, 1));
  EXPECT_NEAR(world.x, 1022, kTolerance);
  EXPECT_NEAR(world.y, 32, kTolerance);
  Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 1, kTolerance);
  EXPECT_NEAR(back.y, 1, kTolerance);

  // Up to, not including, the ancestor; to the root for a node that is not one.
  Mat4 toRoot = child->getNodeToParentTransform(root);
  // The child's origin goes through the child and the parent only, giving (2 x 5 + 10, 2 x 5 + 20)
  // = (20, 30); the root's 1000 is left out.
  EXPECT_NEAR(toRoot.m[12], 20, kTolerance);
  EXPECT_NEAR(toRoot.m[13], 30, kTolerance);
  // Given a node that is not an ancestor, the walk runs to the top of the chain, which here gives
  // the whole world transform.
  expectMatrixNear(child->getNodeToParentTransform(stranger), child->getNodeToWorldTransform());
  expectMatrixNear(child->getWorldToNodeTransform() * child->getNodeToWorldTransform(), Mat4::IDENTITY);

  kite::AffineTransform affine = child->getNodeToWorldAffineTransform();
  EXPECT_NEAR(affine.a, 2, kTolerance);
  EXPECT_NEAR(affine.tx, 1020, kTolerance);
  EXPECT_NEAR(affine.ty, 30, kTolerance);
  kite::AffineTransform inverse = child->getWorldToNodeAffineTransform();
  EXPECT_NEAR(inverse.a, 0.5f, kTolerance);
  // The inverse of scale 2 and shift 1020 is scale 0.5 and shift -1020 / 2 = -510.
  EXPECT_NEAR(inverse.tx, -510, kTolerance);

  // Matrices read between frames follow the latest setters.
  parent->setPosition(0, 0);
  // No visit happens in between, yet the world position uses the parent's new (0, 0): 2 x 5 + 0 +
  // 1000 = 1010.
  EXPECT_NEAR(child->convertToWorldSpace(Vec2(0, 0)).x, 1010, kTolerance);
}

// A matrix set outright is used as is, by the getter, by visit and by the inverse, until a setter
// rebuilds it from the node's fields.
TEST_F(NodeTransformTest, ExplicitAndAdditionalMatricesLastUntilTheNextChange) {
  CountingNode* node = counting("n");
  Mat4 given = matrixWith({{0, 3}, {12, 7}});
  node->setNodeToParentTransform(given);
  expectMatrixNear(node->getNodeToParentTransform(), given);
  visit(node);
  expectMatrixNear(node->getModelViewTransform(), given);
  expectMatrixNear(node->getParentToNodeTransform(), given.getInversed());

  node->setPosition(1, 0);  // rebuilt from the node's own fields
  expectMatrixNear(node->getNodeToParentTransform(), matrixWith({{12, 1}}));

  Mat4 extra = matrixWith({{13, 5}});
  // The additional transform is composed onto the rebuilt matrix, and passing null takes it off
  // again.
  node->setAdditionalTransform(&extra);
  expectMatrixNear(node->getNodeToParentTransform(), matrixWith({{12, 1}, {13, 5}}));
  node->setAdditionalTransform(nullptr);
  expectMatrixNear(node->getNodeToParentTransform(), matrixWith({{12, 1}}));
}

// Rotated 90 degrees clockwise, the corners (40, 0) and (40, 20) go to (0, -40) and (20, -40), so
// the box spans x from 0 to 20 and y from -40 to 0.
TEST_F(NodeTransformTest, BoundingBoxOfARotatedNode) {
  Node* node = Node::create();
  node->setContentSize(Size(40, 20));
  node->setRotation(90);
  kite::Rect box = node->getBoundingBox();
  EXPECT_NEAR(box.origin.x, 0, kTolerance);
  EXPECT_NEAR(box.origin.y, -40, kTolerance);
  EXPECT_NEAR(box.size.width, 20, kTolerance);
  EXPECT_NEAR(box.size.height, 40, kTolerance);
}

TEST_F(NodeTransformTest, QuaternionAndAnglesConvertBothWays) {
  Node* node = Node::create();
  node->setRotation(90);
  // A clockwise 90 is -90 degrees about z, giving z = sin(-45 degrees) and w = cos(45 degrees).
  kite::Quaternion q = node->getRotationQuat();
  EXPECT_NEAR(q.z, -std::sqrt(0.5f), kTolerance);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), kTolerance);

  node->setRotation3D(Vec3(20, 30, 40));
  Node* copy = Node::create();
  // Copying through the quaternion must give back the same Euler angles, equal x and y rotational
  // skews, and the same matrix.
  copy->setRotationQuat(node->getRotationQuat());
  Vec3 angles = copy->getRotation3D();
  EXPECT_NEAR(angles.x, 20, 1e-3f);
  EXPECT_NEAR(angles.y, 30, 1e-3f);
  EXPECT_NEAR(angles.z, 40, 1e-3f);
  EXPECT_EQ(copy->getRotationSkewY(), copy->getRotationSkewX());
  expectMatrixNear(copy->getNodeToParentTransform(), node->getNodeToParentTransform());

  // A rotational skew is not a rotation about z.
  Node* skewed = Node::create();
  skewed->setRotationSkewX(30);
  // The quaternion stays the identity (0, 0, 0, 1) while the skew is set.
  kite::Quaternion none = skewed->getRotationQuat();
  EXPECT_FLOAT_EQ(none.z, 0);
  EXPECT_FLOAT_EQ(none.w, 1);
}

// Children with negative z order draw before the parent, and zero or positive ones after it. A
// hidden node is skipped with its whole subtree, so neither hidden nor under-hidden appears.
TEST_F(NodeTransformTest, VisitDrawsBackChildrenFirstAndHonoursTheCameraMask) {
  auto* parent = JournalNode::create(&journal, "p");
  parent->addChild(JournalNode::create(&journal, "front"), 2);
  parent->addChild(JournalNode::create(&journal, "zero"), 0);
  parent->addChild(JournalNode::create(&journal, "back"), -1);
  auto* hidden = JournalNode::create(&journal, "hidden");
  hidden->addChild(JournalNode::create(&journal, "under-hidden"));
  hidden->setVisible(false);
  parent->addChild(hidden, -2);
  visit(parent);
  EXPECT_EQ(journal, (Journal{"back:draw", "p:draw", "zero:draw", "front:draw"}));

  // A parent the camera does not see still visits its children.
  kite::Camera* camera = new TestCamera();
  TestCamera::setVisiting(camera);
  // The true argument gives mask 2 to every descendant as well; zero is then set to mask 1 without
  // passing it on.
  parent->setCameraMask(2, true);
  parent->getChildByName("zero")->setCameraMask(1, false);
  journal.clear();
  // While the camera keeps its initial flag, only zero's mask 1 matches it. The parent is not
  // drawn, yet its children are still visited.
  visit(parent);
  EXPECT_EQ(journal, (Journal{"zero:draw"}));
  camera->setCameraFlag(kite::CameraFlag::USER1);
  journal.clear();
  // With the flag switched to USER1, the mask-2 nodes draw and zero does not.
  visit(parent);
  EXPECT_EQ(journal, (Journal{"back:draw", "p:draw", "front:draw"}));
  TestCamera::setVisiting(nullptr);
  camera->release();

  // The plain form visits from the director's model-view matrix, as moved.
  journal.clear();
  // The form without arguments takes the renderer and matrix from the director, and the child's
  // draw receives the transform-dirty flag.
  parent->visit();
  EXPECT_EQ(journal, (Journal{"back:draw", "p:draw", "zero:draw", "front:draw"}));
  EXPECT_EQ(static_cast<JournalNode*>(parent->getChildByName("zero"))->drawFlags & Node::FLAGS_TRANSFORM_DIRTY,
            Node::FLAGS_TRANSFORM_DIRTY);
}

// A visit reads a node's matrix only when the node or an ancestor changed since the last visit.
TEST_F(NodeTransformTest, OnlyChangedSubtreesRecomputeTheirMatrices) {
  CountingNode* parent = counting("p");
  CountingNode* child = counting("c");
  parent->addChild(child);
  parent->setPosition(10, 0);
  child->setPosition(1, 0);
  visit(parent);
  // The first visit builds each matrix once; the child's model-view x is 10 + 1 = 11.
  EXPECT_EQ(parent->matrixReads, 1);
  EXPECT_EQ(child->matrixReads, 1);
  EXPECT_NEAR(child->getModelViewTransform().m[12], 11, kTolerance);

  // Unchanged, or set to what it already was: nothing is recomputed.
  parent->setPosition(10, 0);
  child->setScale(1);
  visit(parent);
  EXPECT_EQ(parent->matrixReads, 1);
  EXPECT_EQ(child->matrixReads, 1);
  // The draw gets flags 0 because neither call marked anything dirty.
  EXPECT_EQ(child->drawFlags, 0u);

  // A moved parent passes the change down.
  parent->setPosition(20, 0);
  visit(parent);
  EXPECT_EQ(child->matrixReads, 2);
  // The parent's move reaches the child as the dirty flag and a fresh read: 20 + 1 = 21.
  EXPECT_EQ(child->drawFlags, Node::FLAGS_TRANSFORM_DIRTY);
  EXPECT_NEAR(child->getModelViewTransform().m[12], 21, kTolerance);

  parent->setContentSize(Size(5, 5));
  visit(parent);
  // A change of the parent's content size is also passed down in the child's draw flags.
  EXPECT_EQ(child->drawFlags & Node::FLAGS_CONTENT_SIZE_DIRTY, Node::FLAGS_CONTENT_SIZE_DIRTY);

  // A hidden node keeps its change until it is visited again.
  child->setVisible(false);
  child->setPosition(2, 0);
  visit(parent);
  // The hidden visit still reads the matrix once, yet the change is not taken as done. The next
  // visible visit reads it again and places the child at 20 + 2 = 22.
  EXPECT_EQ(child->matrixReads, 3);
  child->setVisible(true);
  visit(parent);
  EXPECT_EQ(child->matrixReads, 4);
  EXPECT_NEAR(child->getModelViewTransform().m[12], 22, kTolerance);
}

// A normalized position is a fraction of the parent's content size, applied at visit time. 0.5 of
// 200 x 100 is (100, 50), and after the parent widens to 400 it is (200, 50).
TEST_F(NodeTransformTest, NormalizedPositionFollowsTheParentSize) {
  Node* parent = Node::create();
  parent->setContentSize(Size(200, 100));
  Node* child = Node::create();
  child->setNormalizedPosition(Vec2(0.5f, 0.5f));

  // Without a parent there is nothing to place it by: it waits.
  visit(child);
  EXPECT_EQ(child->getPosition(), Vec2::ZERO);

  parent->addChild(child);
  visit(parent);
  EXPECT_EQ(child->getPosition(), Vec2(100, 50));
  parent->setContentSize(Size(400, 100));
  visit(parent);
  EXPECT_EQ(child->getPosition(), Vec2(200, 50));

  child->setPosition(1, 1);  // a plain position ends the normalized one
  parent->setContentSize(Size(10, 10));
  visit(parent);
  EXPECT_EQ(child->getPosition(), Vec2(1, 1));
}

struct OpacityCase {
  bool parentCascades;
  GLubyte parentOpacity;
  GLubyte childOpacity;
  GLubyte expected;
};

// When the parent cascades, displayed opacity is child x parent / 255 truncated: 128 x 128 / 255 =
// 64.25 gives 64. Otherwise the child shows its own value, and in every case its own opacity stays
// unchanged.
TEST_F(NodeTransformTest, OpacityCascadesOnlyWhenAsked) {
  for (const OpacityCase& c : {OpacityCase{true, 128, 128, 64}, OpacityCase{false, 128, 128, 128},
                               OpacityCase{true, 0, 200, 0}, OpacityCase{true, 255, 100, 100}}) {
    SCOPED_TRACE(testing::Message() << int(c.parentOpacity) << " x " << int(c.childOpacity));
    // Either order of setting reaches the same result.
    for (bool childFirst : {false, true}) {
      Node* parent = Node::create();
      Node* child = Node::create();
      parent->addChild(child);
      parent->setCascadeOpacityEnabled(c.parentCascades);
      if (childFirst) child->setOpacity(c.childOpacity);
      parent->setOpacity(c.parentOpacity);
      if (!childFirst) child->setOpacity(c.childOpacity);
      EXPECT_EQ(child->getDisplayedOpacity(), c.expected);
      EXPECT_EQ(child->getOpacity(), c.childOpacity);
    }
  }
}

TEST_F(NodeTransformTest, CascadesReachNewChildrenAndUndoWhenDisabled) {
  Node* root = Node::create();
  Node* middle = Node::create();
  root->addChild(middle);
  root->setCascadeOpacityEnabled(true);
  root->setCascadeColorEnabled(true);
  root->setOpacity(128);
  root->setColor(Color3B(255, 128, 0));
  middle->setOpacity(128);
  middle->setColor(Color3B(128, 255, 255));
  // 128 x 128 / 255 gives 64, and the colour channels (128 x 255, 255 x 128, 255 x 0) / 255 give
  // (128, 128, 0).
  EXPECT_EQ(middle->getDisplayedOpacity(), 64);
  EXPECT_EQ(middle->getDisplayedColor(), Color3B(128, 128, 0));

  middle->setCascadeOpacityEnabled(true);
  middle->setCascadeColorEnabled(true);
  Node* leaf = Node::create();
  middle->addChild(leaf);  // receives the middle's values at once
  EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
  EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 128, 0));

  // Opacity: the node's own value goes back to its real one; colour keeps it.
  middle->setCascadeOpacityEnabled(false);
  middle->setCascadeColorEnabled(false);
  // Turning opacity cascade off resets the leaf to its real 255. Turning colour cascade off gives
  // the leaf back white while the middle keeps the root's tint.
  EXPECT_EQ(middle->getDisplayedOpacity(), 128);
  EXPECT_EQ(middle->getDisplayedColor(), Color3B(128, 128, 0));
  EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
  EXPECT_EQ(leaf->getDisplayedColor(), Color3B::WHITE);
}

// Counts the colour and opacity updates it receives; `keepsToItself` makes
// it pass nothing on to its children, as a label does.
class CascadeNode : public Node {
 public:
  // Autoreleased like create(), so a parent or the pool cleared in teardown frees it.
  static CascadeNode* make(Color3B color, GLubyte opacity, bool cascades, bool keepsToItself = false) {
    auto* node = new CascadeNode();
    node->autorelease();
    node->_keepsToItself = keepsToItself;
    node->setColor(color);
    node->setOpacity(opacity);
    node->setCascadeColorEnabled(cascades);
    node->setCascadeOpacityEnabled(cascades);
    return node;
  }
  // Every call is counted, even when the node keeps to itself. In that mode it only scales its
  // real colour by the parent's and never calls the base, so nothing reaches its children.
  void updateDisplayedColor(const Color3B& parentColor) override {
    ++updates;
    if (!_keepsToItself) return Node::updateDisplayedColor(parentColor);
    _displayedColor = Color3B(GLubyte(_realColor.r * parentColor.r / 255.0), GLubyte(_realColor.g * parentColor.g / 255.0),
                              GLubyte(_realColor.b * parentColor.b / 255.0));
  }
  // Same as the colour override: a node at 200 under a parent at 128 shows 200 x 128 / 255 = 100.
  void updateDisplayedOpacity(GLubyte parentOpacity) override {
    ++updates;
    if (!_keepsToItself) return Node::updateDisplayedOpacity(parentOpacity);
    _displayedOpacity = GLubyte(_realOpacity * parentOpacity / 255.0);
  }
  // What adding a child did before: the whole cascade from this node down.
  void cascadeWhole() {
    // Runs only the cascades this node has enabled; this is the result the test compares each
    // addition against.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
  }
  int updates = 0;

 private:
  bool _keepsToItself = false;
};

// Every displayed colour and opacity below `root`, depth first.
std::vector<std::pair<Color3B, int>> displayedValues(Node* root) {
  // Pre-order: the node first, then each child's whole list, so two trees of the same shape
  // compare entry by entry.
  std::vector<std::pair<Color3B, int>> values{{root->getDisplayedColor(), root->getDisplayedOpacity()}};
  for (Node* child : root->getChildren()) {
    for (const auto& value : displayedValues(child)) values.push_back(value);
  }
  return values;
}

// A child added under a cascading node gets that node's values, and its own
// children theirs; the node's other children are owed them again, as every
// addition re-cascades, and take them once each (a colour and an opacity
// update) when read; every value is what the whole cascade from the node
// gives.
TEST_F(NodeTransformTest, AddingAChildReCascadesOnceWithTheWholeCascadesResult) {
  // Each sibling gets a child that does not cascade, so the sibling's update count shows exactly
  // how often the parent re-cascades to it.
  const Color3B orange(255, 128, 0);
  const Color3B pale(128, 255, 200);
  struct Case {
    const char* what;
    bool parentCascades;
    bool parentKeepsToItself;
    bool parentMovedFromCascadingNode;  // its displayed values are stale
  } cases[] = {
      {"cascading parent", true, false, false},
      {"parent that cascades nothing", false, false, false},
      {"parent that passes nothing to its children", true, true, false},
      {"cascading parent moved out from under a cascading one", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CascadeNode* root = CascadeNode::make(orange, 128, true);
    CascadeNode* parent = CascadeNode::make(pale, 200, c.parentCascades, c.parentKeepsToItself);
    root->addChild(parent);
    std::vector<CascadeNode*> siblings;
    for (int i = 0; i < 3; ++i) {
      // Opacities 90, 91 and 92 keep the siblings' values apart in the comparison.
      siblings.push_back(CascadeNode::make(Color3B(100, 200, 255), GLubyte(90 + i), true));
      parent->addChild(siblings.back());
      siblings.back()->addChild(CascadeNode::make(Color3B(255, 64, 32), 250, false));
    }
    if (c.parentMovedFromCascadingNode) {
      // Retained across the removal, so it is not freed when its old parent lets go of it.
      parent->retain();
      parent->removeFromParent();
      // The new parent is at 255 and cascades nothing, so the values the parent took from root are
      // now stale.
      CascadeNode::make(orange, 255, false)->addChild(parent);
      parent->release();
    }
    // Counts from the setup are dropped, so only the addition is measured.
    for (CascadeNode* sibling : siblings) sibling->updates = 0;

    CascadeNode* child = CascadeNode::make(Color3B(200, 100, 50), 180, true);
    child->addChild(CascadeNode::make(Color3B(10, 20, 30), 99, true));
    parent->addChild(child);
    const auto added = displayedValues(parent);
    const bool passesOn = c.parentCascades && !c.parentKeepsToItself;
    // A parent that passes values on gives each sibling one colour and one opacity update; the
    // other two cases give none.
    for (CascadeNode* sibling : siblings) EXPECT_EQ(sibling->updates, passesOn ? 2 : 0);

    // Runs the full cascade again over the same tree; each displayed value must match what the
    // addition left.
    parent->cascadeWhole();
    const auto whole = displayedValues(parent);
    ASSERT_EQ(added.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(added[i].first, whole[i].first) << "node " << i;
      EXPECT_EQ(added[i].second, whole[i].second) << "node " << i;
    }
  }
  // The values themselves, for the plain case: 200 x 128 / 255 = 100, then
  // 180 x 100 / 255 = 70 and 99 x 70 / 255 = 27.
  CascadeNode* parent = CascadeNode::make(pale, 200, true);
  CascadeNode::make(orange, 128, true)->addChild(parent);
  CascadeNode* child = CascadeNode::make(Color3B(200, 100, 50), 180, true);
  CascadeNode* grandchild = CascadeNode::make(Color3B(10, 20, 30), 99, true);
  child->addChild(grandchild);
  parent->addChild(child);
  EXPECT_EQ(parent->getDisplayedOpacity(), 100);
  EXPECT_EQ(child->getDisplayedOpacity(), 70);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 27);
  // The child's colour under (128, 128, 0) is (200 x 128, 100 x 128, 0) / 255 = (100, 50, 0),
  // truncated. The grandchild's is (10 x 100, 20 x 50, 0) / 255 = (3, 3, 0).
  EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 50, 0));
  EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(3, 3, 0));
}

}  // namespace node_transform_test
