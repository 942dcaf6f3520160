/*
 * Tests for DisplayManager, run on armatures built from writer exports in which each bone's
 * decorative displays are read back through the fixture's node helper. Each test registers white
 * frames, loads export data and builds an armature, then checks how display data turns into nodes
 * and how the manager reacts. The areas covered are how image names find their frame and texture
 * data, switching by index and the force flag, visibility, hit tests, skins in old data versions,
 * nested and self-showing armatures, and particle systems.
 */
#include "editor-support/armature/DisplayManager.h"

#include <gtest/gtest.h>

#include <string>

#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "ArmatureNodeTestSupport.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/BoneData.h"
#include "editor-support/armature/ColliderDetector.h"
#include "editor-support/armature/DecorativeDisplay.h"
#include "editor-support/armature/Skin.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"

namespace display_manager_test {

using armature_node_test_support::ArmatureNodeTest;
using editor::Armature;
using editor::Bone;
using editor::DisplayManager;
using editor::Skin;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

// Adds two shortcuts to the node fixture: one builds a single-bone armature, the other reaches the
// node behind a display index.
class DisplayManagerTest : public ArmatureNodeTest {
 protected:
  // An armature of one bone "b" with these displays, showing the first.
  Armature* oneBone(const std::string& name, const std::vector<aw::Display>& displays) {
    // The bone "b" has no parent and sits at (0, 0); passing {"b"} as the last argument is what
    // makes it show its first display, unlike the {} in VisibilityIsIgnoredBeforeAnyDisplay.
    return buildArmature(name, {support::bone("b", "", 0, 0, displays)}, {"b"});
  }

  // Gives null both for an index with no decorative display and for a display that built no node,
  // so tests can compare the result directly with getDisplayRenderNode.
  static kite::Node* node(Bone* bone, int index) {
    editor::DecorativeDisplay* display = bone->getDisplayManager()->getDecorativeDisplayByIndex(index);
    return display != nullptr ? display->getDisplay() : nullptr;
  }
};

// "parts/arm.png" finds the texture "parts/arm" with the extension dropped, and "leg" finds the
// frame "leg.png" with one added.
TEST_F(DisplayManagerTest, ImageNamesLookUpTheirFrameAndTextureDataWithoutExtension) {
  whiteFrames({"parts/arm.png", "leg.png"});
  aw::Texture arm;
  arm.name = "parts/arm";
  arm.pivotX = 0.25f;
  arm.pivotY = 0.75f;
  // A single contour is enough for this display to get a collider detector; leg has none, so its
  // display gets no detector.
  arm.contours = {aw::Contour{{{0, 0}, {4, 0}, {4, 4}}}};
  aw::Texture leg;
  leg.name = "leg";
  leg.pivotX = 0.125f;
  aw::Export data;
  data.textures = {arm, leg};
  load(data);

  Armature* armature = oneBone("Names", {aw::Display::sprite("parts/arm.png"), aw::Display::sprite("leg"),
                                         aw::Display::sprite(""), aw::Display::sprite("missing.png")});
  // Display 2 has an empty name and gives an empty skin with the default centre anchor, while
  // display 3 names an unregistered frame and builds no node.
  ASSERT_NE(armature, nullptr);
  Bone* bone = armature->getBone("b");
  struct Case {
    int index;
    const char* frame;
    float pivotX, pivotY;
    bool contours;
  };
  const Case cases[] = {
      {0, "parts/arm.png", 0.25f, 0.75f, true},
      {1, "leg.png", 0.125f, 0.5f, false},
      {2, "", 0.5f, 0.5f, false},  // an empty skin with the sprite's anchor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    auto* skin = dynamic_cast<Skin*>(node(bone, c.index));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getDisplayName(), c.frame);
    EXPECT_EQ(skin->getAnchorPoint(), kite::Vec2(c.pivotX, c.pivotY));
    EXPECT_EQ(bone->getDisplayManager()->getDecorativeDisplayByIndex(c.index)->getColliderDetector() != nullptr,
              c.contours);
    EXPECT_EQ(skin->getBone(), bone);
  }
  EXPECT_EQ(node(bone, 3), nullptr);
  // Choosing display 3 still sets the render node type from its data, even though the display has
  // no node to show.
  bone->changeDisplayWithIndex(3, false);
  EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
  EXPECT_EQ(bone->getDisplayRenderNodeType(), 3);
}

TEST_F(DisplayManagerTest, SwitchingStoresTheForceFlagFirstAndIgnoresIndexesPastTheList) {
  whiteFrames({"a.png", "b.png"});
  Armature* armature = oneBone("Switch", {aw::Display::sprite("a.png"), aw::Display::sprite("b.png"),
                                          aw::Display::sprite("none.png")});
  DisplayManager* manager = armature->getBone("b")->getDisplayManager();
  ASSERT_EQ(manager->getCurrentDisplayIndex(), 0);

  // The index is already 0, so nothing is rebuilt and only the force flag is stored.
  manager->changeDisplayWithIndex(0, true);  // same index: only the flag
  EXPECT_TRUE(manager->isForceChangeDisplay());
  EXPECT_EQ(manager->getDisplayRenderNode(), node(armature->getBone("b"), 0));

  // The flag is stored before the index is checked: three displays make 3 out of range, so the
  // flag turns false while the index stays 0.
  manager->changeDisplayWithIndex(3, false);  // past the list
  EXPECT_FALSE(manager->isForceChangeDisplay());
  EXPECT_EQ(manager->getCurrentDisplayIndex(), 0);
  EXPECT_EQ(manager->getDecorativeDisplayByIndex(3), nullptr);
  EXPECT_EQ(manager->getDecorativeDisplayByIndex(-1), nullptr);

  manager->changeDisplayWithIndex(1, false);
  EXPECT_EQ(manager->getDisplayRenderNode(), node(armature->getBone("b"), 1));
  EXPECT_EQ(manager->getDisplayRenderNodeType(), 0);

  // A display without node, then hidden: only the index and the flag change.
  manager->changeDisplayWithIndex(2, false);
  EXPECT_EQ(manager->getDisplayRenderNode(), nullptr);
  // Index -1 hides the bone, but the current decorative display is still the one for index 2.
  manager->changeDisplayWithIndex(-1, true);
  EXPECT_EQ(manager->getCurrentDisplayIndex(), -1);
  EXPECT_TRUE(manager->isForceChangeDisplay());
  EXPECT_EQ(manager->getCurrentDecorativeDisplay(), manager->getDecorativeDisplayByIndex(2));

  // Returning to index 0 shows the very node built at the start; no new node is made.
  manager->changeDisplayWithIndex(0, false);  // back to the same node
  EXPECT_EQ(manager->getDisplayRenderNode(), node(armature->getBone("b"), 0));
}

// While there is no render node, setVisible does nothing, so the node shown later starts visible.
// Once shown, hiding the node also makes containPoint fail at the origin.
TEST_F(DisplayManagerTest, VisibilityIsIgnoredBeforeAnyDisplay) {
  whiteFrames({"a.png"});
  // The bone shows nothing at first.
  Armature* armature = buildArmature("Hidden", {support::bone("b", "", 0, 0, {aw::Display::sprite("a.png")})}, {});
  DisplayManager* manager = armature->getBone("b")->getDisplayManager();
  ASSERT_EQ(manager->getDisplayRenderNode(), nullptr);
  manager->setVisible(false);
  EXPECT_TRUE(manager->isVisible());
  manager->changeDisplayWithIndex(0, false);
  EXPECT_TRUE(manager->getDisplayRenderNode()->isVisible());

  manager->setVisible(false);
  EXPECT_FALSE(manager->getDisplayRenderNode()->isVisible());
  kite::Vec2 origin(0, 0);
  EXPECT_FALSE(manager->containPoint(origin));
}

// A hit test looks for the render node's child with tag 0; the skin alone has no such child, so
// the first probe misses.
TEST_F(DisplayManagerTest, HitTestNeedsTheImagesChildTaggedZero) {
  whiteFrames({"a.png"});
  Armature* armature = oneBone("Hit", {aw::Display::sprite("a.png")});
  DisplayManager* manager = armature->getBone("b")->getDisplayManager();
  EXPECT_FALSE(manager->containPoint(0, 0));

  // The skin's 8 x 8 image is centred on the bone: its corner is at (-4, -4).
  kite::Sprite* probe = kite::Sprite::create();
  probe->setAnchorPoint(kite::Vec2::ZERO);
  probe->setContentSize(kite::Size(10, 10));
  // The probe is added at z 0 with tag 0. Its corner is on the skin's corner at (-4, -4), so it
  // covers up to -4 + 10 = 6 on each axis. That is why (6, 6) hits and (7, 0) misses.
  manager->getDisplayRenderNode()->addChild(probe, 0, 0);
  EXPECT_TRUE(manager->containPoint(0, 0));
  EXPECT_TRUE(manager->containPoint(6, 6));
  EXPECT_FALSE(manager->containPoint(7, 0));
  // The probe is taken off so the skin keeps no extra child.
  manager->getDisplayRenderNode()->removeChild(probe);
}

// With data version 0.2 the skin takes the bone's rest transform (x 4, scaleX 2) in place of its
// own (7, 3). From 0.3 on it keeps its own values, both in its data and in its node.
TEST_F(DisplayManagerTest, ASkinBelowDataVersion03TakesItsBonesRestTransform) {
  whiteFrames({"a.png"});
  aw::Skin own;
  own.x = 7;
  own.scaleX = 3;
  struct Case {
    float version;
    float x, scaleX;
  };
  const Case cases[] = {{0.2f, 4, 2}, {0.3f, 7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    aw::Bone rest = support::bone("b", "", 4, 0, {aw::Display::sprite("a.png", own)});
    rest.scaleX = 2;
    // Gives "Skin2" and "Skin3", so each version builds its own armature.
    const std::string name = "Skin" + std::to_string(static_cast<int>(c.version * 10));
    Armature* armature = buildArmature(name, {rest}, {"b"}, c.version);
    auto* skin = dynamic_cast<Skin*>(armature->getBone("b")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_FLOAT_EQ(skin->getSkinData().x, c.x);
    EXPECT_FLOAT_EQ(skin->getSkinData().scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(skin->getPositionX(), c.x);
    EXPECT_FLOAT_EQ(skin->getScaleX(), c.scaleX);
  }
}

TEST_F(DisplayManagerTest, ANestedArmatureLinksWhileShownAndUnlinksForAnImage) {
  whiteFrames({"a.png"});
  aw::Export data;
  data.armatures = {
      support::armature("Inner", {support::bone("i", "", 0, 0, {aw::Display::sprite("a.png")})}),
      support::armature("Outer",
                        {support::bone("b", "", 0, 0, {aw::Display::armature("Inner"), aw::Display::sprite("a.png")})}),
  };
  data.animations = {support::showing("Inner", {"i"}), support::showing("Outer", {"b"})};
  load(data);
  Armature* outer = Armature::create("Outer");
  ASSERT_NE(outer, nullptr);
  Bone* bone = outer->getBone("b");
  // Showing the inner armature links it both ways: the bone's child armature and the armature's
  // parent bone.
  auto* inner = dynamic_cast<Armature*>(bone->getDisplayRenderNode());
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(bone->getChildArmature(), inner);
  EXPECT_EQ(inner->getParentBone(), bone);
  EXPECT_EQ(inner->getBone("i")->getDisplayRenderNodeType(), 0);

  // Switching to the sprite breaks both links and shows a skin in their place.
  bone->changeDisplayWithIndex(1, false);
  EXPECT_EQ(bone->getChildArmature(), nullptr);
  EXPECT_EQ(inner->getParentBone(), nullptr);
  EXPECT_NE(dynamic_cast<Skin*>(bone->getDisplayRenderNode()), nullptr);
}

// "Self" shows itself and gets no node at all. Ping builds Pong, but Pong's display would be Ping,
// which is already up the chain, so Pong's bone shows nothing.
TEST_F(DisplayManagerTest, AnArmatureShowingItselfUpTheChainGetsNoDisplay) {
  aw::Export data;
  data.armatures = {
      support::armature("Self", {support::bone("b", "", 0, 0, {aw::Display::armature("Self")})}),
      support::armature("Ping", {support::bone("b", "", 0, 0, {aw::Display::armature("Pong")})}),
      support::armature("Pong", {support::bone("b", "", 0, 0, {aw::Display::armature("Ping")})}),
  };
  data.animations = {support::showing("Self", {"b"}), support::showing("Ping", {"b"}), support::showing("Pong", {"b"})};
  load(data);

  Armature* self = Armature::create("Self");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->getBone("b")->getDisplayRenderNode(), nullptr);

  Armature* ping = Armature::create("Ping");
  ASSERT_NE(ping, nullptr);
  auto* pong = dynamic_cast<Armature*>(ping->getBone("b")->getDisplayRenderNode());
  ASSERT_NE(pong, nullptr);
  EXPECT_EQ(pong->getBone("b")->getDisplayRenderNode(), nullptr);
}

TEST_F(DisplayManagerTest, AParticleDisplayIsParentedToTheArmatureWithoutBeingItsChild) {
  kite::testing_support::TempDir dir;
  kite::ValueMap list;
  list["maxParticles"] = 10;
  list["particleLifespan"] = 1.0f;
  list["emitterType"] = 0;
  list["duration"] = -1.0f;
  dir.write("arm/spark.plist", "");
  ASSERT_TRUE(kite::FileUtils::getInstance()->writeToFile(list, dir / "arm/spark.plist"));
  // Lists are named relative to the export's folder, "arm/".
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  // The search paths point at the temporary folder only while the armature is built, then go back
  // so later tests are not affected.
  files->setSearchPaths({dir.path()});
  Armature* armature = oneBone("Sparks", {aw::Display::particle("spark.plist"), aw::Display::particle("none.plist")});
  files->setSearchPaths(searchPaths);
  ASSERT_NE(armature, nullptr);
  Bone* bone = armature->getBone("b");
  auto* system = dynamic_cast<kite::ParticleSystemQuad*>(bone->getDisplayRenderNode());
  ASSERT_NE(system, nullptr);
  // The system's parent is the armature, yet it is not in the armature's list of children.
  EXPECT_EQ(system->getParent(), armature);
  EXPECT_FALSE(armature->getChildren().contains(system));
  EXPECT_EQ(bone->getDisplayRenderNodeType(), 2);
  EXPECT_EQ(node(bone, 1), nullptr);  // the list did not load

  // Marking the transform dirty makes the update carry the bone's new position (12, 8) over to the
  // system.
  bone->setPosition(12, 8);
  bone->setTransformDirty(true);
  armature->update(0.5f);
  EXPECT_FLOAT_EQ(system->getPositionX(), 12);
  EXPECT_FLOAT_EQ(system->getPositionY(), 8);

  // A system kept past its armature no longer points at it.
  system->retain();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(system->getParent(), nullptr);
  system->release();
}

}  // namespace display_manager_test
