/*
 * Checks how bones turn data and node properties into world info, both alone and inside armatures.
 * The cases cover the rest transform and z order, which depend on the data version, the order in
 * which bone and armature transforms combine, and how rotation skews convert. They also cover
 * composition under a parent bone, colour mixing, child-bone lists, unchanged z order and blend
 * settings, and what a second `init` does with a held description.
 */
#include "editor-support/armature/Bone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ArmatureNodeTestSupport.h"
#include "base/Node.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/BoneData.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/FrameData.h"

namespace bone_test {

using armature_node_test_support::ArmatureNodeTest;
using editor::Bone;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

class BoneTest : public ArmatureNodeTest {
 protected:
  // A bone outside any armature, with one image display of a white frame.
  Bone* boneShowingWhite(const std::string& name) {
    // Builds a `BoneData` with one image display. Each release drops the creator's reference after
    // handing the object over; `setBoneData` is seen to retain in the last test, which leaves the
    // bone holding the data.
    whiteFrames({"white.png"});
    Bone* bone = Bone::create(name);
    auto* data = new editor::BoneData();
    data->name = name;
    auto* display = new editor::SpriteDisplayData();
    display->displayName = "white.png";
    data->addDisplayData(display);
    display->release();
    bone->setBoneData(data);
    data->release();
    // Switches to display 0 so the bone has a render node whose colour can be read.
    bone->changeDisplayWithIndex(0, false);
    return bone;
  }
};

TEST_F(BoneTest, WorldInfoAddsTheRestTransformFromDataVersion03) {
  struct Case {
    float version;
    float x, y, scaleX, scaleY, skewX;
  };
  // Rest: (10, 5), scales (2, 3), skew 0.25. First frame: (1, 2), scales
  // (1.5, 1), skew 0.5.
  const Case cases[] = {
      {0.2f, 1, 2, 1.5f, 1, 0.5f},
      {0.3f, 11, 7, 2.5f, 3, 0.75f},
      {1.1f, 11, 7, 2.5f, 3, 0.75f},
  };
  // Below version 0.3 the frame alone gives the world info. From 0.3 the rest is added: positions
  // and skews sum (10 + 1 = 11, 0.25 + 0.5 = 0.75), and scales sum less one (2 + 1.5 - 1 = 2.5, 3
  // + 1 - 1 = 3).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    aw::Bone rest = support::bone("b", "", 10, 5);
    rest.scaleX = 2;
    rest.scaleY = 3;
    rest.skewX = 0.25f;
    // Gives each version its own armature name, such as Rest2, Rest3 and Rest11, so each load
    // registers separate data.
    const std::string name = "Rest" + std::to_string(static_cast<int>(c.version * 10));
    aw::Animation animation = support::showing(name, {"b"});
    aw::Frame& frame = animation.movements[0].bones[0].frames[0];
    frame.x = 1;
    frame.y = 2;
    frame.scaleX = 1.5f;
    frame.skewX = 0.5f;
    aw::Export data;
    data.armatures = {support::armature(name, {rest}, c.version)};
    data.animations = {animation};
    load(data);

    editor::Armature* armature = editor::Armature::create(name);
    ASSERT_NE(armature, nullptr);
    const editor::BaseData* world = armature->getBone("b")->getWorldInfo();
    EXPECT_FLOAT_EQ(world->x, c.x);
    EXPECT_FLOAT_EQ(world->y, c.y);
    EXPECT_FLOAT_EQ(world->scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(world->scaleY, c.scaleY);
    EXPECT_FLOAT_EQ(world->skewX, c.skewX);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getNodeToArmatureTransform().m[12], c.x);
  }
}

// Bone space is taken to armature space first, then to the world: the
// armature's node-to-world matrix times the bone's.
TEST_F(BoneTest, NodeToWorldIsTheArmaturesTransformTimesTheBones) {
  aw::Export data;
  data.armatures = {support::armature("Placed", {support::bone("b", "", 10, 0)})};
  data.animations = {support::showing("Placed", {"b"})};
  load(data);
  editor::Armature* armature = editor::Armature::create("Placed");
  ASSERT_NE(armature, nullptr);
  armature->setPosition(100, 0);
  armature->setScale(2);
  kite::Vec3 origin;
  armature->getBone("b")->getNodeToWorldTransform().transformPoint(&origin);
  // The bone's 10 is scaled by the armature's 2 and then moved by 100: 100 + 2 × 10 = 120.
  EXPECT_FLOAT_EQ(origin.x, 120) << "bone times armature would give 110";
  EXPECT_FLOAT_EQ(origin.y, 0);
}

TEST_F(BoneTest, NodeRotationSkewsTurnToRadiansWhileNodeSkewsAddAsTheyAre) {
  struct Case {
    float rotationSkewX, rotationSkewY, skewX, skewY;
    float worldSkewX, worldSkewY;
  };
  // Rotation skews are in degrees and become radians, with the y one negated: 90 gives -π/2. Plain
  // skews are copied unchanged.
  const Case cases[] = {
      {90, 0, 0, 0, 1.5707963f, 0},
      {0, 90, 0, 0, 0, -1.5707963f},
      {0, 0, 0.5f, 0, 0.5f, 0},
      {0, 0, 0, 0.5f, 0, 0.5f},
  };
  for (const Case& c : cases) {
    Bone* bone = Bone::create("node");
    bone->setRotationSkewX(c.rotationSkewX);
    bone->setRotationSkewY(c.rotationSkewY);
    bone->setSkewX(c.skewX);
    bone->setSkewY(c.skewY);
    bone->setPosition(3, 4);
    bone->setScale(2, 0.5f);
    // A bone outside any armature computes its world info from its own node properties on
    // `update`.
    bone->update(0);
    const editor::BaseData* world = bone->getWorldInfo();
    EXPECT_FLOAT_EQ(world->skewX, c.worldSkewX);
    EXPECT_FLOAT_EQ(world->skewY, c.worldSkewY);
    EXPECT_FLOAT_EQ(world->x, 3);
    EXPECT_FLOAT_EQ(world->y, 4);
    EXPECT_FLOAT_EQ(world->scaleX, 2);
    EXPECT_FLOAT_EQ(world->scaleY, 0.5f);
  }
}

TEST_F(BoneTest, AChildIsPlacedByItsParentsMatrixAndTakesItsScalesAndSkews) {
  Bone* parent = Bone::create("parent");
  Bone* child = Bone::create("child");
  parent->addChildBone(child);
  // The parent turned a quarter counter-clockwise at (10, 0), scaled by 2.
  const float quarter = 1.5707964f;
  parent->getTweenData()->x = 10;
  parent->getTweenData()->skewX = -quarter;
  parent->getTweenData()->skewY = quarter;
  parent->getTweenData()->scaleX = 2;
  child->getTweenData()->x = 5;
  // Updating the parent is expected to compose the child as well and to clear both dirty flags.
  parent->update(0);

  const editor::BaseData* world = child->getWorldInfo();
  EXPECT_NEAR(world->x, 10, 1e-5);
  EXPECT_NEAR(world->y, 10, 1e-5);  // 5 along the parent's doubled x axis
  EXPECT_FLOAT_EQ(world->scaleX, 2);
  EXPECT_FLOAT_EQ(world->skewY, quarter);
  EXPECT_FALSE(child->isTransformDirty());
  EXPECT_FALSE(parent->isTransformDirty());
}

TEST_F(BoneTest, DisplayColourIsTheDisplayedColourTimesTheAnimatedOneInIntegers) {
  struct Case {
    kite::Color3B displayed;
    GLubyte displayedOpacity;
    int a, r, g, b;
    kite::Color3B colour;
    GLubyte opacity;
  };
  // Each channel is the displayed value times the tween value divided by 255, in integers. For
  // example, 100 × 300 / 255 gives 117, and 100 × 128 / 255 gives 50.
  const Case cases[] = {
      {kite::Color3B::WHITE, 255, 128, 255, 0, 255, kite::Color3B(255, 0, 255), 128},
      {kite::Color3B(200, 100, 50), 100, 300, 255, 128, 255, kite::Color3B(200, 50, 50), 117},
      // 600 keeps its low 8 bits: 88.
      {kite::Color3B::WHITE, 255, 255, 600, 255, 255, kite::Color3B(88, 255, 255), 255},
  };
  Bone* bone = boneShowingWhite("coloured");
  for (const Case& c : cases) {
    editor::FrameData* tween = bone->getTweenData();
    tween->a = c.a;
    tween->r = c.r;
    tween->g = c.g;
    tween->b = c.b;
    bone->setColor(kite::Color3B(1, 2, 3));  // forced back to white below
    bone->setOpacity(9);
    bone->updateDisplayedOpacity(c.displayedOpacity);
    bone->updateDisplayedColor(c.displayed);
    // Regardless of what was set, the bone's own colour and opacity read as white and 255, while
    // the mix lands on the render node.
    EXPECT_EQ(bone->getColor(), kite::Color3B::WHITE);
    EXPECT_EQ(bone->getOpacity(), 255);
    EXPECT_EQ(bone->getDisplayRenderNode()->getColor(), c.colour);
    EXPECT_EQ(bone->getDisplayRenderNode()->getOpacity(), c.opacity);
  }
}

TEST_F(BoneTest, ChildBonesAreListedOnceAndRemovedWithTheirOwnChildren) {
  Bone* parent = Bone::create("parent");
  Bone* child = Bone::create("child");
  Bone* grandChild = Bone::create("grandChild");
  Bone* elsewhere = Bone::create("elsewhere");
  parent->addChildBone(child);
  child->addChildBone(grandChild);
  child->setParentBone(elsewhere);
  // Adding a listed child again keeps one entry and does not take the child back from its new
  // parent.
  parent->addChildBone(child);
  EXPECT_EQ(parent->getChildBones().size(), 1);
  EXPECT_EQ(child->getParentBone(), elsewhere);
  EXPECT_TRUE(parent->getChildren().empty());  // not scene-graph children

  child->setParentBone(parent);
  // Removing with true is expected to unlist the child from its parent and strip its own children
  // as well.
  child->removeFromParent(true);
  EXPECT_TRUE(parent->getChildBones().empty());
  EXPECT_TRUE(child->getChildBones().empty());
  EXPECT_EQ(child->getParentBone(), nullptr);
  EXPECT_EQ(grandChild->getParentBone(), nullptr);

  parent->removeChildBone(elsewhere, true);  // not listed: nothing happens
  // Removing an unlisted bone leaves its reference count at the one `create` gave it.
  EXPECT_EQ(elsewhere->getReferenceCount(), 1u);
}

TEST_F(BoneTest, UnchangedZOrderAndBlendFunctionTouchNothing) {
  kite::Node* holder = kite::Node::create();
  Bone* bone = Bone::create("z");
  holder->addChild(bone, 3);
  const int arrival = bone->getOrderOfArrival();
  // Setting the same z order keeps the order of arrival; a different z order renews it.
  bone->setLocalZOrder(3);
  EXPECT_EQ(bone->getOrderOfArrival(), arrival);
  bone->setLocalZOrder(4);
  EXPECT_NE(bone->getOrderOfArrival(), arrival);
  EXPECT_EQ(bone->getLocalZOrder(), 4);

  // The default blend `{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}` counts as unchanged. Only a blend that
  // differs from the current one sets the flag.
  EXPECT_FALSE(bone->isBlendDirty());
  bone->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  EXPECT_FALSE(bone->isBlendDirty());
  bone->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
  EXPECT_TRUE(bone->isBlendDirty());
  bone->setBlendDirty(false);
  bone->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
  EXPECT_FALSE(bone->isBlendDirty());
}

TEST_F(BoneTest, ZOrderAddsTheDescriptionsFromDataVersion03) {
  for (float version : {0.2f, 0.3f}) {
    aw::Bone described = support::bone("b", "", 0, 0);
    described.z = 5;
    // Names the armatures Z2 and Z3, so each version registers apart.
    const std::string name = "Z" + std::to_string(static_cast<int>(version * 10));
    Bone* bone = buildArmature(name, {described}, {"b"}, version)->getBone("b");
    EXPECT_EQ(bone->getLocalZOrder(), 5);  // stored as described
    bone->getTweenData()->zOrder = 2;
    bone->updateZOrder();
    // Before 0.3, `updateZOrder` takes the tween's 2 alone. From 0.3 it adds the described 5,
    // giving 7.
    EXPECT_EQ(bone->getLocalZOrder(), version < 0.3f ? 2 : 7) << version;
  }
}

TEST_F(BoneTest, ASecondInitReleasesTheDescriptionInsteadOfDestroyingIt) {
  auto* description = new editor::BoneData();  // the armature data's reference
  description->name = "held";
  Bone* bone = Bone::create("held");
  bone->setBoneData(description);
  // `setBoneData` adds a reference, bringing the count to 2.
  EXPECT_EQ(description->getReferenceCount(), 2u);
  // A second `init` is expected to release the held description and replace it with a new one,
  // leaving the original named "held" with one reference.
  bone->init("again");
  EXPECT_EQ(description->getReferenceCount(), 1u);
  EXPECT_EQ(description->name, "held");
  EXPECT_NE(bone->getBoneData(), description);
  description->release();
}

}  // namespace bone_test
