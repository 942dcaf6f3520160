// Skeletons nested under the bones of other skeletons: every skin is drawn
// once a frame at any depth, the nested skeleton keeps its own bones, and it
// takes its place in the enclosing skeleton's draw order as one entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "2d/Layer.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/timeline/BoneNode.h"
#include "editor-support/timeline/SkeletonNode.h"
#include "MarkerPictureTestSupport.h"
#include "support/DirectorEnder.h"

namespace nested_skeleton_test {

using editor::timeline::BoneNode;
using editor::timeline::SkeletonNode;
using kite::Color4B;

// Counts the draws of a chain's skins by level. A skeleton drawn more than
// once a frame doubles the draws at every level below it, so a frame of a
// deep chain would not end: past `bound` draws every node of the chain is
// hidden, which ends the frame at once.
struct DrawCounter {
  std::vector<int> perLevel;
  int total = 0;
  int bound = 0;
  std::vector<kite::Node*> chainNodes;

  void count(size_t level) {
    ++perLevel[level];
    if (++total != bound + 1) return;
    for (kite::Node* node : chainNodes) node->setVisible(false);
  }
};

// A skin that counts the times it is drawn.
class CountedSkin : public kite::Node {
 public:
  static CountedSkin* create(DrawCounter* counter, size_t level) {
    auto* skin = new CountedSkin();
    skin->init();
    skin->_counter = counter;
    skin->_level = level;
    skin->autorelease();
    return skin;
  }
  using kite::Node::draw;
  void draw(kite::Renderer*, const kite::Mat4&, uint32_t) override { _counter->count(_level); }

 private:
  DrawCounter* _counter = nullptr;
  size_t _level = 0;
};

// `depth` skeletons, each under a bone of the one before, each with one
// skin of its own and `skinsPerBone` on its bone. Built from the top down,
// or each level whole before it joins the one above (as a loader does).
struct Chain {
  std::vector<SkeletonNode*> skeletons;
  std::vector<BoneNode*> bones;
  std::unique_ptr<DrawCounter> draws = std::make_unique<DrawCounter>();
};

Chain buildChain(int depth, int skinsPerBone, bool topDown) {
  Chain chain;
  chain.draws->perLevel.assign(static_cast<size_t>(depth), 0);
  for (int i = 0; i < depth; ++i) {
    const auto level = static_cast<size_t>(i);
    SkeletonNode* skeleton = SkeletonNode::create();
    BoneNode* bone = BoneNode::create();
    skeleton->addSkin(CountedSkin::create(chain.draws.get(), level), true);
    for (int s = 0; s < skinsPerBone; ++s) bone->addSkin(CountedSkin::create(chain.draws.get(), level), true);
    if (topDown) {
      skeleton->addChild(bone);
      if (i > 0) chain.bones.back()->addChild(skeleton);
    }
    chain.skeletons.push_back(skeleton);
    chain.bones.push_back(bone);
    chain.draws->chainNodes.push_back(skeleton);
    chain.draws->chainNodes.push_back(bone);
  }
  if (!topDown) {
    for (int i = depth - 1; i >= 0; --i) {
      if (i + 1 < depth) chain.bones[static_cast<size_t>(i)]->addChild(chain.skeletons[static_cast<size_t>(i) + 1]);
      chain.skeletons[static_cast<size_t>(i)]->addChild(chain.bones[static_cast<size_t>(i)]);
    }
  }
  return chain;
}

class NestedSkeletonTest : public ::testing::Test {
 protected:
  kite_test::DirectorEnder _directorEnder;  // first: goes last
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);  // the markers' program
    kite::Director::getInstance();
  }
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  static void visitFrame(kite::Node* root) {
    root->visit(kite::Director::getInstance()->getRenderer(), kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
  }
};

TEST_F(NestedSkeletonTest, EverySkinIsDrawnOnceAFrameAtAnyDepth) {
  constexpr int kDepth = 200;
  constexpr int kSkinsPerLevel = 4;
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "built top down" : "built bottom up");
    Chain chain = buildChain(kDepth, kSkinsPerLevel - 1, topDown);
    // Two frames draw each skin twice; a draw more stops them.
    chain.draws->bound = 2 * kDepth * kSkinsPerLevel;
    visitFrame(chain.skeletons[0]);
    visitFrame(chain.skeletons[0]);
    std::string wrong;
    for (size_t i = 0; i < chain.draws->perLevel.size() && wrong.empty(); ++i) {
      if (chain.draws->perLevel[i] != 2 * kSkinsPerLevel) {
        wrong = "level " + std::to_string(i) + ": " + std::to_string(chain.draws->perLevel[i]) +
                " draws in two frames";
      }
    }
    EXPECT_EQ(wrong, "") << "each of a level's 4 skins once a frame";
    // The work of a frame grows with the skins, not with their depth.
    EXPECT_EQ(chain.draws->total, 2 * kDepth * kSkinsPerLevel);
  }
}

TEST_F(NestedSkeletonTest, ANestedSkeletonKeepsItsBonesWhenItsTreeJoinsAndLeaves) {
  SkeletonNode* outer = SkeletonNode::create();
  SkeletonNode* inner = SkeletonNode::create();
  BoneNode* innerBone = BoneNode::create();
  innerBone->setName("innerBone");
  inner->addChild(innerBone);
  BoneNode* holder = BoneNode::create();
  holder->setName("holder");
  holder->addChild(inner);

  outer->addChild(holder);
  EXPECT_EQ(holder->getRootSkeleton(), outer);
  EXPECT_EQ(inner->getRootSkeleton(), inner);
  EXPECT_EQ(innerBone->getRootSkeleton(), inner) << "not taken over by the outer skeleton";

  outer->removeChild(holder);
  EXPECT_EQ(holder->getRootSkeleton(), nullptr);
  EXPECT_EQ(inner->getRootSkeleton(), inner);
  EXPECT_EQ(innerBone->getRootSkeleton(), inner) << "not dropped with the tree that held it";
}

TEST_F(NestedSkeletonTest, BoundsPlaceANestedSkeletonsSkinsThroughItsBones) {
  SkeletonNode* outer = SkeletonNode::create();
  BoneNode* holder = BoneNode::create();
  holder->setPosition(kite::Vec2(100, 0));
  SkeletonNode* inner = SkeletonNode::create();
  inner->setPosition(kite::Vec2(0, 50));
  BoneNode* innerBone = BoneNode::create();
  innerBone->setPosition(kite::Vec2(7, 0));
  kite::Node* skin = kite::Node::create();
  skin->setContentSize(kite::Size(2, 2));
  innerBone->addSkin(skin, true);
  inner->addChild(innerBone);
  holder->addChild(inner);
  outer->addChild(holder);
  EXPECT_EQ(outer->getBoundingBox(), kite::Rect(107, 50, 2, 2));
}

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

kite::Node* squareSkin(const Color4B& colour) {
  kite::LayerColor* skin = kite::LayerColor::create(colour);
  skin->setContentSize(kite::Size(20, 20));
  skin->setPosition(kite::Vec2(-10, -10));
  return skin;
}

// Tells how many racks the skeleton's batch holds after a frame.
class RackBatchSkeleton : public SkeletonNode {
 public:
  static RackBatchSkeleton* create() {
    auto* skeleton = new RackBatchSkeleton();
    EXPECT_TRUE(skeleton->init());
    skeleton->autorelease();
    return skeleton;
  }
  int batchedRacks() const { return _batchedVeticesCount / 4; }
};

class NestedSkeletonPictureTest : public kite_test::MarkerPictureTest {
 protected:
  // At (32, 32): the outer skeleton's bone "front" draws red; a plain bone
  // holds the nested skeleton, whose own skin is blue and whose bone's skin
  // green, all over the centre.
  void build(int frontZ, int innerZ) {
    outer = SkeletonNode::create();
    outer->setPosition(kite::Vec2(32, 32));
    front = BoneNode::create();
    front->setLocalZOrder(frontZ);
    front->addSkin(squareSkin(kRed), true);
    BoneNode* holder = BoneNode::create();
    inner = RackBatchSkeleton::create();
    inner->setLocalZOrder(innerZ);
    inner->addSkin(squareSkin(kBlue), true);
    BoneNode* innerBone = BoneNode::create();
    innerBone->addSkin(squareSkin(kGreen), true);
    inner->addChild(innerBone);
    holder->addChild(inner);
    outer->addChild(front);
    outer->addChild(holder);
    scene->addChild(outer);
  }

  SkeletonNode* outer = nullptr;
  BoneNode* front = nullptr;
  RackBatchSkeleton* inner = nullptr;
};

TEST_F(NestedSkeletonPictureTest, TheNestedSkeletonDrawsWholeAtItsPlaceInTheOrder) {
  build(0, 5);
  renderFrame();
  expectColours({{"centre", 32, 32, kGreen}}, "NestedSkeletonPictureTest-above");
  // Its bone's skin above its own, as it draws alone.
  inner->setLocalZOrder(-1);
  renderFrame();
  expectColours({{"centre", 32, 32, kRed}}, "NestedSkeletonPictureTest-below");

  // Hidden, then left out when the order is gathered again, it comes back
  // when shown.
  inner->setVisible(false);
  front->setVisible(false);
  renderFrame();
  expectColours({{"centre", 32, 32, kBlack}}, "NestedSkeletonPictureTest-hidden");
  inner->setVisible(true);
  renderFrame();
  expectColours({{"centre", 32, 32, kGreen}}, "NestedSkeletonPictureTest-shown-again");
}

// With debug drawing on, each skeleton draws its own cross and batches the
// racks of its own bones, each once a frame: the outer skeleton batches
// none of the nested one's, whether the nested one shows its racks or not.
TEST_F(NestedSkeletonPictureTest, EachRackIsDrawnOnceAFrameByItsOwnSkeleton) {
  build(0, 5);
  outer->setDebugDrawEnabled(true);
  for (const bool innerRacks : {false, true}) {
    SCOPED_TRACE(innerRacks ? "nested racks shown" : "nested racks hidden");
    inner->setDebugDrawEnabled(innerRacks);
    for (int frame = 0; frame < 3; ++frame) {
      renderCounted();
      // The outer skeleton's "front" and the bone holding the nested one,
      // and the nested one's bone.
      EXPECT_EQ(fans, innerRacks ? 3 : 2);
      // A strip to each of the three skins, two to a skeleton's cross.
      EXPECT_EQ(strips, 3 + (innerRacks ? 4 : 2));
      EXPECT_EQ(inner->batchedRacks(), innerRacks ? 1 : 0);
    }
  }
}

}  // namespace nested_skeleton_test
