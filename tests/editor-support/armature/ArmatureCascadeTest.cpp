// An armature's colour and opacity reach its bones' displays when it is
// drawn, nested armatures included, which are drawn without being visited.
#include <gtest/gtest.h>

#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "base/Director.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/Skin.h"
#include "renderer/Renderer.h"

namespace armature_cascade_test {

using armature_node_test_support::ArmatureNodeTest;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

class ArmatureCascadeTest : public ArmatureNodeTest {
 protected:
  // "Outer", whose one bone shows the armature "Inner", whose one bone shows
  // a white sprite.
  void loadOuterShowingInner() {
    whiteFrames({"white.png"});
    aw::Export data;
    data.armatures = {support::armature("Inner", {support::bone("i", "", 0, 0, {aw::Display::sprite("white.png")})}),
                      support::armature("Outer", {support::bone("o", "", 0, 0, {aw::Display::armature("Inner")})})};
    data.animations = {support::showing("Inner", {"i"}), support::showing("Outer", {"o"})};
    load(data);
  }

  void frame(kite::Node* root) {
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    root->visit(renderer, kite::Mat4::IDENTITY, 0);
    renderer->render();
  }
};

TEST_F(ArmatureCascadeTest, ANestedArmaturesSkinIsDrawnAtTheOpacityItsAncestorsGive) {
  loadOuterShowingInner();

  kite::Node* root = kite::Node::create();
  root->setCascadeOpacityEnabled(true);
  root->setCascadeColorEnabled(true);
  editor::Armature* outer = editor::Armature::create("Outer");
  ASSERT_NE(outer, nullptr);
  root->addChild(outer);
  auto* inner = dynamic_cast<editor::Armature*>(outer->getBone("o")->getDisplayRenderNode());
  ASSERT_NE(inner, nullptr);
  auto* skin = dynamic_cast<editor::Skin*>(inner->getBone("i")->getDisplayRenderNode());
  ASSERT_NE(skin, nullptr);
  ASSERT_TRUE(skin->isOpacityModifyRGB());
  frame(root);

  // Nothing reads the values between the change and the frame.
  root->setOpacity(128);
  root->setColor(kite::Color3B(255, 0, 255));
  frame(root);
  const kite::Color4B drawn = skin->getQuad().tl.colors;
  EXPECT_EQ(drawn.a, 128);
  EXPECT_EQ(drawn, kite::Color4B(128, 0, 128, 128));  // premultiplied
  EXPECT_EQ(skin->getDisplayedOpacity(), 128);
}

// Counts the opacity updates its node is given.
template <class Base>
class Counting : public Base {
 public:
  void updateDisplayedOpacity(GLubyte parentOpacity) override {
    ++updates;
    Base::updateDisplayedOpacity(parentOpacity);
  }
  int updates = 0;
};

// A frame refreshes what is owed along what it draws, and nothing else: a
// frame that owes nothing updates no node; a changed opacity is passed when
// the armature is drawn, not when it is set, reaching the bones of the
// armature a bone shows; a hidden child that is not a bone takes it, but
// nothing below it is walked.
TEST_F(ArmatureCascadeTest, AFrameUpdatesOnlyTheNodesItOwesAndDraws) {
  loadOuterShowingInner();

  kite::Node* root = kite::Node::create();
  editor::Armature* outer = editor::Armature::create("Outer");
  ASSERT_NE(outer, nullptr);
  root->addChild(outer);
  auto* inner = dynamic_cast<editor::Armature*>(outer->getBone("o")->getDisplayRenderNode());
  ASSERT_NE(inner, nullptr);
  for (editor::Armature* armature : {outer, inner}) armature->setCascadeOpacityEnabled(true);

  const auto probeBone = [](editor::Armature* armature) {
    auto* bone = new Counting<editor::Bone>();
    bone->init("probe");
    bone->autorelease();
    armature->addBone(bone, "");
    return bone;
  };
  Counting<editor::Bone>* outerBone = probeBone(outer);
  Counting<editor::Bone>* innerBone = probeBone(inner);
  auto* hidden = new Counting<kite::Node>();
  hidden->autorelease();
  hidden->setCascadeOpacityEnabled(true);
  hidden->setVisible(false);
  auto* below = new Counting<kite::Node>();
  below->autorelease();
  hidden->addChild(below);
  outer->addChild(hidden);

  const auto counts = [&] {
    return std::vector<int>{outerBone->updates, innerBone->updates, hidden->updates, below->updates};
  };
  const auto resetCounts = [&] { outerBone->updates = innerBone->updates = hidden->updates = below->updates = 0; };
  frame(root);
  resetCounts();
  frame(root);
  EXPECT_EQ(counts(), std::vector<int>({0, 0, 0, 0})) << "a frame that owes nothing";

  outer->setOpacity(128);
  EXPECT_EQ(counts(), std::vector<int>({0, 0, 0, 0})) << "set, not yet drawn";
  frame(root);
  EXPECT_EQ(counts(), std::vector<int>({1, 1, 1, 0})) << "drawn";
  EXPECT_EQ(innerBone->getDisplayedOpacity(), 128);
}

}  // namespace armature_cascade_test
