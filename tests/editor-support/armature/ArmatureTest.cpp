/*
 * Builds armatures from data that the base fixture's helpers register, then checks the results.
 * The checks cover bone build order and parent links, the first pose, the content offset and
 * anchor, bone edits, ownership of the movement player, and how moving the armature reaches
 * displays and colliders. Most tests call `buildArmature` or `load` and then `Armature::create`
 * with the same name. The tests that create an unnamed armature end by withdrawing the empty file
 * path from the manager themselves.
 */
#include "editor-support/armature/Armature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "base/LoadAllowance.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/ColliderDetector.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/FrameData.h"

namespace armature_test {

using armature_node_test_support::ArmatureNodeTest;
using editor::Armature;
using editor::Bone;
namespace aw = armaturewriter;
namespace support = armature_node_test_support;

class ArmatureTest : public ArmatureNodeTest {
 protected:
  // Maps bones to their names in the same order, so list order can be compared as plain strings.
  static std::vector<std::string> names(const std::vector<Bone*>& bones) {
    std::vector<std::string> out;
    for (Bone* bone : bones) out.push_back(bone->getName());
    return out;
  }
  // Copies the `kite::Vector` into a `std::vector` so the first overload does the work for both
  // list types.
  static std::vector<std::string> names(const kite::Vector<Bone*>& bones) {
    return names(std::vector<Bone*>(bones.begin(), bones.end()));
  }
};

// With no name, `create` is expected to fall back to "new_armature" and to register empty armature
// and animation data under that name, shared with the armature rather than copied.
TEST_F(ArmatureTest, AnEmptyNameMakesABonelessArmatureWithRegisteredEmptyData) {
  editor::ArmatureDataManager* manager = editor::ArmatureDataManager::getInstance();
  Armature* armature = Armature::create();
  ASSERT_NE(armature, nullptr);
  EXPECT_EQ(armature->getName(), "new_armature");
  EXPECT_TRUE(armature->getBoneDic().empty());
  ASSERT_NE(manager->getArmatureData("new_armature"), nullptr);
  EXPECT_EQ(manager->getArmatureData("new_armature"), armature->getArmatureData());
  EXPECT_EQ(armature->getArmatureData()->name, "new_armature");
  EXPECT_EQ(manager->getAnimationData("new_armature"), armature->getAnimation()->getAnimationData());
  EXPECT_EQ(armature->getBlendFunc(), (kite::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_TRUE(armature->isCascadeColorEnabled());
  EXPECT_TRUE(armature->isCascadeOpacityEnabled());
  // Withdraws the manager entry kept under the empty file path, so the default data does not
  // outlive this test.
  manager->removeArmatureFileInfo("");
}

// Children are listed before their parents, and "orphan" names a parent that does not exist. The
// expected order is body, arm, hand, orphan, with the orphan falling back to a top bone.
TEST_F(ArmatureTest, ParentsAreBuiltFirstWhateverTheFileOrder) {
  Armature* armature = buildArmature("Order",
                             {support::bone("hand", "arm", 1, 0), support::bone("arm", "body", 1, 0),
                              support::bone("body", "", 1, 0), support::bone("orphan", "nobody", 1, 0)},
                             {});
  ASSERT_NE(armature, nullptr);
  EXPECT_EQ(names(armature->getBoneOrder()), (std::vector<std::string>{"body", "arm", "hand", "orphan"}));
  EXPECT_EQ(names(armature->getTopBones()), (std::vector<std::string>{"body", "orphan"}));
  EXPECT_EQ(armature->getBone("hand")->getParentBone(), armature->getBone("arm"));
  EXPECT_EQ(armature->getBone("arm")->getParentBone(), armature->getBone("body"));
  EXPECT_EQ(armature->getBone("orphan")->getParentBone(), nullptr);
  for (Bone* bone : armature->getBoneOrder()) {
    EXPECT_EQ(bone->getParent(), armature);
    EXPECT_EQ(bone->getArmature(), armature);
  }
  // Each bone is 1 along its parent: the chain adds up.
  EXPECT_FLOAT_EQ(armature->getBone("hand")->getWorldInfo()->x, 3);
}

// A chain as long as the bones budget, each bone the parent of the next,
// listed from the tip so that the first bone built builds the whole chain.
// It is built, posed, moved, cut and freed without recursing: the recursive
// update overflowed the stack at 100,000 bones in an optimised build, and
// far sooner in this one. Z orders fall along the chain, so the tip is the
// armature's first child and the root's release frees the chain.
TEST_F(ArmatureTest, AChainAsLongAsTheBonesBudgetBuildsPosesAndGoes) {
  // Every bone is a node too: the chain passes the default total before
  // the bones budget, which is not what this shows. Built alone, the
  // armature's load holds its data's bones besides those it builds.
  const int count = static_cast<int>(kite::LoadAllowance::budget(kite::LoadAllowance::Kind::BONES));
  // Lifts the limits for the test's scope and restores them in the destructor, even when an ASSERT
  // returns early. The bones budget is doubled because the data's bones and the built bones both
  // count against it.
  struct LiftedLimits {
    explicit LiftedLimits(uint64_t bones) {
      kite::LoadAllowance::setMaxTotalBytes(uint64_t{1} << 40);
      kite::LoadAllowance::setBudget(kite::LoadAllowance::Kind::BONES, 2 * bones);
    }
    ~LiftedLimits() { kite::LoadAllowance::resetLimits(); }
  } lifted(static_cast<uint64_t>(count));
  // Bone i is named "b" followed by i, so b0 is the root and b(count-1) is the tip.
  const auto name = [](int i) { return "b" + std::to_string(i); };
  std::string bones;
  // Emits bones from the tip down to b0. Bone i gets z = count - i, so the tip has z 1 and the
  // root has z count. Every bone except b0 names b(i-1) as its parent and ends with a comma; b0
  // comes last with no comma, which keeps the JSON array valid.
  for (int i = count - 1; i >= 0; --i) {
    bones += R"({"name":")" + name(i) + R"(","x":1,"z":)" + std::to_string(count - i) +
             (i > 0 ? R"(,"parent":")" + name(i - 1) + R"("},)" : "}");
  }
  // The single movement "still" has no bone frames, so every bone keeps its described pose.
  decode(armature_decode_test_support::Form::Json,
         R"({"armature_data":[{"name":"Chain","version":1.1,"bone_data":[)" + bones +
             R"(]}],"animation_data":[{"name":"Chain","mov_data":[{"name":"still"}]}]})",
         "arm/chain.json");
  Armature* armature = Armature::create("Chain");
  ASSERT_NE(armature, nullptr);
  ASSERT_EQ(armature->getBoneDic().size(), count);
  Bone* tip = armature->getBone(name(count - 1));
  // Each bone lies 1 along its parent.
  EXPECT_EQ(tip->getWorldInfo()->x, static_cast<float>(count));
  // The middle bone is count/2 + 1 bones from the root, counting itself. For count 1000, b500 sits
  // at x 501.
  EXPECT_EQ(armature->getBone(name(count / 2))->getWorldInfo()->x, static_cast<float>(count / 2 + 1));

  // Moving the root moves every bone below it, recomposed as a tween marks
  // them.
  Bone* root = armature->getBone(name(0));
  // A 5-unit shift of the root is expected to reach the tip only after each bone is marked dirty
  // and `update` recomposes the chain, giving count + 5.
  root->setPosition(kite::Vec2(5, 0));
  for (Bone* bone : armature->getBoneOrder()) bone->setTransformDirty(true);
  armature->update(0);
  EXPECT_EQ(tip->getWorldInfo()->x, static_cast<float>(count + 5));
  EXPECT_FALSE(tip->isTransformDirty());

  armature->sortAllChildren();
  EXPECT_EQ(armature->getChildren().front(), tip);
  // Removing b(count-4) with true is expected to cut it together with its descendants, so the tip
  // loses its parent and b(count-5) is left with no child bones.
  armature->removeBone(armature->getBone(name(count - 4)), true);
  EXPECT_EQ(tip->getParentBone(), nullptr);
  EXPECT_EQ(armature->getBone(name(count - 5))->getChildBones().size(), 0);
}

// a and b name each other as parent, and c names itself. The expectations break the cycle by
// making b and c top bones, with a kept under b.
TEST_F(ArmatureTest, AParentLoopInTheDataEndsWithATopBone) {
  Armature* armature = buildArmature("Loop", {support::bone("a", "b", 0, 0), support::bone("b", "a", 0, 0),
                                      support::bone("c", "c", 0, 0)},
                             {});
  ASSERT_NE(armature, nullptr);
  EXPECT_EQ(armature->getBoneDic().size(), 3);
  EXPECT_EQ(names(armature->getTopBones()), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(armature->getBone("a")->getParentBone(), armature->getBone("b"));
  // Must return; an update that followed the parent loop would never end.
  armature->update(0);
}

// Three incomplete entries: an armature with no animation, an animation named after no armature,
// and an animation with no movements.
TEST_F(ArmatureTest, MissingDataFailsTheCreationAndMissingMovementsOnlyTheFirstPose) {
  whiteFrames({"a.png"});
  aw::Export data;
  data.armatures = {support::armature("NoAnimation", {support::bone("b", "", 0, 0)}),
                    support::armature("NoMovement", {support::bone("b", "", 0, 0, {aw::Display::sprite("a.png")})})};
  aw::Animation empty;
  empty.name = "NoMovement";
  data.animations = {empty, support::showing("NoArmature", {"b"})};
  load(data);

  // Creation is expected to fail for an unregistered name and for either half missing.
  EXPECT_EQ(Armature::create("Unknown"), nullptr);
  EXPECT_EQ(Armature::create("NoAnimation"), nullptr);
  EXPECT_EQ(Armature::create("NoArmature"), nullptr);

  // With no movement there is no first frame to apply, so the bone shows no display and its
  // display index stays -1.
  Armature* armature = Armature::create("NoMovement");
  ASSERT_NE(armature, nullptr);
  Bone* bone = armature->getBone("b");
  EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
  EXPECT_EQ(bone->getDisplayManager()->getCurrentDisplayIndex(), -1);
  EXPECT_EQ(bone->getTweenData()->displayIndex, -1);
}

TEST_F(ArmatureTest, TheFirstFrameOfTheFirstMovementPosesEveryBone) {
  whiteFrames({"a.png", "b.png"});
  aw::Export data;
  data.armatures = {support::armature(
      "Posed", {support::bone("b", "", 0, 0, {aw::Display::sprite("a.png"), aw::Display::sprite("b.png")}),
                support::bone("still", "", 0, 0, {aw::Display::sprite("a.png")})})};
  // The first frame sets x to 6 and picks display 1. A second movement with x 99 is added to show
  // that only the first movement poses the bones.
  aw::Animation animation = support::showing("Posed", {"b"});
  aw::Frame& first = animation.movements[0].bones[0].frames[0];
  first.x = 6;
  first.displayIndex = 1;
  aw::Movement later = animation.movements[0];
  later.name = "later";
  later.bones[0].frames[0].x = 99;
  animation.movements.push_back(later);
  data.animations = {animation};
  load(data);

  Armature* armature = Armature::create("Posed");
  ASSERT_NE(armature, nullptr);
  Bone* bone = armature->getBone("b");
  EXPECT_FLOAT_EQ(bone->getTweenData()->x, 6);
  EXPECT_EQ(bone->getDisplayManager()->getCurrentDisplayIndex(), 1);
  // m[12] is the x translation of the column-major matrix, so the bone sits 6 along the armature's
  // x axis.
  EXPECT_FLOAT_EQ(bone->getNodeToArmatureTransform().m[12], 6);
  // A bone the movement leaves out keeps its description's pose, no display.
  EXPECT_EQ(armature->getBone("still")->getDisplayRenderNode(), nullptr);
}

TEST_F(ArmatureTest, TheOffsetPutsTheSkeletonOriginAtTheNodesPosition) {
  whiteFrames({"a.png"});
  // Two 8 x 8 images centred at (10, 20) and (30, 4): box (6, 0) to (34, 24).
  Armature* armature = buildArmature("Offset",
                             {support::bone("p", "", 10, 20, {aw::Display::sprite("a.png")}),
                              support::bone("q", "", 30, 4, {aw::Display::sprite("a.png")})},
                             {"p", "q"});
  ASSERT_NE(armature, nullptr);
  // The 28 x 24 content size and the (-6, 0) offset come from the box corner (6, 0). The anchor is
  // the offset divided by the size, so -6 / 28 horizontally.
  EXPECT_EQ(armature->getContentSize(), kite::Size(28, 24));
  EXPECT_EQ(armature->getOffsetPoints(), kite::Vec2(-6, 0));
  EXPECT_EQ(armature->getAnchorPoint(), kite::Vec2(-6.0f / 28, 0));
  EXPECT_NEAR(armature->getAnchorPointInPoints().x, -6, 1e-5);

  armature->setPosition(100, 50);
  EXPECT_NEAR(armature->getNodeToParentTransform().m[12], 100, 1e-5);
  EXPECT_NEAR(armature->getNodeToParentTransform().m[13], 50, 1e-5);
  const kite::Rect box = armature->getBoundingBox();
  // The translation equals the position, and the box keeps its corner offset: 100 + 6 = 106 and 50
  // + 0 = 50.
  EXPECT_NEAR(box.origin.x, 106, 1e-4);
  EXPECT_NEAR(box.origin.y, 50, 1e-4);
  EXPECT_NEAR(box.size.width, 28, 1e-4);
  EXPECT_NEAR(box.size.height, 24, 1e-4);

  armature->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
  EXPECT_EQ(armature->getAnchorPointInPoints(), kite::Vec2(14, 12));
  // With anchor (0.5, 0.5) the anchor in points is (14, 12). The translation becomes 100 - 14 - 6
  // = 80 because the offset is still subtracted.
  EXPECT_NEAR(armature->getNodeToParentTransform().m[12], 100 - 14 - 6, 1e-4);
  armature->setPosition(0, 0);
  const kite::Mat4 before = armature->getNodeToParentTransform();
  // Setting an anchor equal to the current one is expected to leave the transform untouched.
  armature->setAnchorPoint(kite::Vec2(0.5f, 0.5f));  // the same: nothing changes
  EXPECT_EQ(armature->getNodeToParentTransform(), before);
}

// No display gives an empty box, so `updateOffsetPoint` leaves the anchor as set and the offset at
// zero.
TEST_F(ArmatureTest, BonesWithoutDisplaysGiveAZeroBoxAndLeaveTheAnchor) {
  Armature* armature = buildArmature("Bare", {support::bone("b", "", 10, 10)}, {"b"});
  ASSERT_NE(armature, nullptr);
  armature->setAnchorPoint(kite::Vec2(0.3f, 0.3f));
  armature->updateOffsetPoint();
  EXPECT_EQ(armature->getBoundingBox(), kite::Rect::ZERO);
  EXPECT_EQ(armature->getContentSize(), kite::Size::ZERO);
  EXPECT_EQ(armature->getOffsetPoints(), kite::Vec2::ZERO);
  EXPECT_EQ(armature->getAnchorPoint(), kite::Vec2(0.3f, 0.3f));
}

TEST_F(ArmatureTest, AddingRemovingAndMovingBonesKeepsEveryListInStep) {
  Armature* armature = buildArmature("Edit", {support::bone("root", "", 0, 0), support::bone("limb", "root", 2, 0),
                                      support::bone("tip", "limb", 2, 0)},
                             {});
  Bone* root = armature->getBone("root");
  Bone* limb = armature->getBone("limb");
  Bone* tip = armature->getBone("tip");

  Bone* extra = Bone::create("extra");
  // A missing parent name makes the new bone a top bone, listed after "root".
  armature->addBone(extra, "nobody");
  EXPECT_EQ(names(armature->getTopBones()), (std::vector<std::string>{"root", "extra"}));
  EXPECT_EQ(armature->getBone("extra"), extra);

  // Re-parenting under "tip" takes "extra" off the top-bone list.
  armature->changeBoneParent(extra, "tip");
  EXPECT_EQ(extra->getParentBone(), tip);
  EXPECT_EQ(names(armature->getTopBones()), (std::vector<std::string>{"root"}));

  // No parent name: the bone stays reachable by the update as a top bone.
  armature->changeBoneParent(limb, "");
  EXPECT_EQ(limb->getParentBone(), nullptr);
  EXPECT_TRUE(root->getChildBones().empty());
  EXPECT_EQ(names(armature->getTopBones()), (std::vector<std::string>{"root", "limb"}));
  limb->setPosition(5, 0);
  limb->setTransformDirty(true);
  armature->update(0);
  // The limb's tween x of 2 plus its position of 5 gives 7. The extra bone sits at the tip, 2
  // further along, so its world x is 9.
  EXPECT_FLOAT_EQ(limb->getWorldInfo()->x, 7);
  EXPECT_FLOAT_EQ(extra->getWorldInfo()->x, 9);

  armature->changeBoneParent(limb, "root");
  EXPECT_EQ(names(armature->getTopBones()), (std::vector<std::string>{"root"}));
  // Removing the limb is expected to orphan "tip" and "extra" without putting them on the top-bone
  // list, while both stay in the bone order and as the armature's children.
  armature->removeBone(limb, true);
  EXPECT_EQ(armature->getBone("limb"), nullptr);
  EXPECT_EQ(tip->getParentBone(), nullptr);
  EXPECT_EQ(extra->getParentBone(), nullptr);
  EXPECT_EQ(names(armature->getTopBones()), (std::vector<std::string>{"root"}));
  EXPECT_EQ(names(armature->getBoneOrder()), (std::vector<std::string>{"root", "tip", "extra"}));
  EXPECT_EQ(armature->getChildrenCount(), 3);
}

TEST_F(ArmatureTest, ANewMovementPlayerReplacesAndDestroysTheOldOne) {
  // Counts its own destruction through the given pointer, so the test can see when the armature
  // deletes a player.
  struct CountedPlayer : editor::ArmatureAnimation {
    explicit CountedPlayer(int* deaths) : deaths(deaths) {}
    ~CountedPlayer() override { ++*deaths; }
    int* deaths;
  };
  int deaths = 0;
  Armature* armature = Armature::create();
  ASSERT_NE(armature, nullptr);
  auto* first = new CountedPlayer(&deaths);
  armature->setAnimation(first);
  // Passing the current player again must not delete it.
  armature->setAnimation(first);  // the same one stays
  EXPECT_EQ(deaths, 0);
  armature->setAnimation(new CountedPlayer(&deaths));
  EXPECT_EQ(deaths, 1);
  // Rebuilding through `init` is expected to delete the second player in favour of a new one,
  // bringing the count to 2.
  armature->init("");  // a rebuild makes its own player
  EXPECT_EQ(deaths, 2);
  editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("");
}

TEST_F(ArmatureTest, MovingTheArmatureRefreshesDisplaysAndContoursWithoutPoseChanges) {
  whiteFrames({"a.png"});
  aw::Texture texture;
  texture.name = "a";
  // One triangle contour on texture "a" gives the bone's display a collider body to check.
  texture.contours = {aw::Contour{{{0, 0}, {4, 0}, {4, 4}}}};
  aw::Export data;
  data.textures = {texture};
  load(data);
  Armature* armature = buildArmature("Moved", {support::bone("b", "", 10, 0, {aw::Display::sprite("a.png")})}, {"b"});
  ASSERT_NE(armature, nullptr);
  editor::ColliderDetector* detector = armature->getBone("b")->getColliderDetector();
  ASSERT_NE(detector, nullptr);
  EXPECT_TRUE(detector->getActive());
  armature->update(0);
  EXPECT_FALSE(armature->getArmatureTransformDirty());
  const kite::Vec2 before = detector->getColliderBodyList().at(0)->getCalculatedVertexList().at(0);

  armature->setPosition(100, 40);
  // The armature transform dirty flag is expected once this transform has been computed after the
  // move.
  armature->getNodeToParentTransform();
  EXPECT_TRUE(armature->getArmatureTransformDirty());
  armature->update(0);
  EXPECT_FALSE(armature->getArmatureTransformDirty());
  const kite::Vec2 after = detector->getColliderBodyList().at(0)->getCalculatedVertexList().at(0);
  // The collider vertices are expected to shift by exactly the armature's move, (100, 40), with no
  // pose change.
  EXPECT_FLOAT_EQ(after.x - before.x, 100);
  EXPECT_FLOAT_EQ(after.y - before.y, 40);
}

TEST_F(ArmatureTest, ABonesWorldTransformGoesThroughTheArmatureAfterTheBone) {
  Armature* armature = buildArmature("World", {support::bone("b", "", 0, 0)}, {});
  Bone* bone = armature->getBone("b");
  bone->setRotation(-90);  // a quarter counter-clockwise
  bone->setTransformDirty(true);
  armature->update(0);
  armature->setPosition(100, 0);
  // The bone's turn maps (10, 0) to (0, 10) first, then the armature's move adds 100. Applying the
  // two in the other order would not give (100, 10).
  const kite::Vec2 world = bone->convertToWorldSpace(kite::Vec2(10, 0));
  EXPECT_NEAR(world.x, 100, 1e-4);
  EXPECT_NEAR(world.y, 10, 1e-4);
}

}  // namespace armature_test
