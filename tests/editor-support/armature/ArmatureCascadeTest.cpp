// An armature's colour and opacity reach its bones' displays when it is
// drawn, nested armatures included, which are drawn without being visited.
#include <gtest/gtest.h>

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
  void frame(kite::Node* root) {
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    root->visit(renderer, kite::Mat4::IDENTITY, 0);
    renderer->render();
  }
};

TEST_F(ArmatureCascadeTest, ANestedArmaturesSkinIsDrawnAtTheOpacityItsAncestorsGive) {
  whiteFrames({"white.png"});
  aw::Export data;
  data.armatures = {support::armature("Inner", {support::bone("i", "", 0, 0, {aw::Display::sprite("white.png")})}),
                    support::armature("Outer", {support::bone("o", "", 0, 0, {aw::Display::armature("Inner")})})};
  data.animations = {support::showing("Inner", {"i"}), support::showing("Outer", {"o"})};
  load(data);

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

}  // namespace armature_cascade_test
