/*
 * Checks the armature data types on their own, with no manager or decoder involved. It covers the
 * defaults a fresh datum takes and how BaseData::subtract turns two poses into a tween's change,
 * including skew folding, whole turns and colour. It also covers how getColor narrows wide channel
 * values, what FrameData and SpriteDisplayData copy and what they keep, and how AnimationData and
 * ArmatureData treat a second datum under a name they already hold. Each test builds its data by
 * hand and reads the fields back directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/ArmatureData.h"
#include "editor-support/armature/BaseData.h"
#include "editor-support/armature/DisplayData.h"
#include "editor-support/armature/FrameData.h"

namespace armature_data_test {

using editor::BaseData;
using editor::FrameData;

// Pins the defaults a fresh datum carries, including the display type each DisplayData subclass
// sets for itself; the base DisplayData's type differs from all three subclasses'.
TEST(ArmatureDataTest, DefaultsMatchTheExportConventions) {
  FrameData frame;
  EXPECT_EQ(frame.blendFunc.src, 1u);
  EXPECT_EQ(frame.blendFunc.dst, 0x303u);
  EXPECT_EQ(frame.duration, 1);
  EXPECT_TRUE(frame.tweenFrame);
  EXPECT_FLOAT_EQ(frame.scaleX, 1.0f);
  EXPECT_EQ(frame.a, 255);
  EXPECT_FALSE(frame.hasColor);

  EXPECT_EQ(editor::DisplayData().displayType, 3);
  EXPECT_EQ(editor::SpriteDisplayData().displayType, 0);
  EXPECT_EQ(editor::ArmatureDisplayData().displayType, 1);
  EXPECT_EQ(editor::ParticleDisplayData().displayType, 2);
  EXPECT_FLOAT_EQ(editor::ArmatureData().dataVersion, 0.1f);
  EXPECT_TRUE(editor::MovementData().loop);
}

TEST(ArmatureDataTest, SubtractFoldsSkewsOnceAndAddsWholeTurns) {
  // The floats nearest pi and -pi lie just outside [-pi, pi] in magnitude, so they probe the edges
  // of the fold.
  const float nearestPi = 3.14159274f;  // just above pi
  const float nearestMinusPi = -3.14159274f;
  const double turn = 6.283185307179586;
  // 4 lies above pi, so one turn is taken off: 4 - 6.2831855 is about -2.283, and the negated skew
  // y of -4 gains a turn to land on its negation.
  const float foldedFour = 4.0f - 6.2831855f;
  // to's skew y is the negated skew x, so both folds show in one case.
  struct Case {
    const char* name;
    float toSkew;
    float tweenRotate;
    bool limit;
    float expectedSkewX;
    float expectedSkewY;
  };
  // In the -pi case skewX starts below -pi and gains a turn, while skewY starts just above pi,
  // loses a turn, lands just below -pi and gains it back; both end on the float nearest pi.
  const Case cases[] = {
      {"4 folds down", 4.0f, 0, true, foldedFour, -foldedFour},
      {"4 kept without limit", 4.0f, 0, false, 4.0f, -4.0f},
      {"float pi folds down then back up", nearestPi, 0, true, nearestPi, nearestPi},
      {"float -pi ends at float pi", nearestMinusPi, 0, true, nearestPi, nearestPi},
      {"a whole turn after folding", 4.0f, 1, true, static_cast<float>(foldedFour + turn),
       static_cast<float>(-foldedFour - turn)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseData from, to, change;
    to.skewX = c.toSkew;
    to.skewY = -c.toSkew;
    // With tweenRotate 1 on the target pose, the expectations add one turn to the folded skewX and
    // take one turn from the folded skewY.
    to.tweenRotate = c.tweenRotate;
    // Set on the result beforehand to show that subtract leaves the result's own tweenRotate
    // unchanged.
    change.tweenRotate = 5;
    change.subtract(&from, &to, c.limit);
    // Exact comparison: the fold must land on the very float the case computes, not merely a close
    // one.
    EXPECT_EQ(change.skewX, c.expectedSkewX);
    EXPECT_EQ(change.skewY, c.expectedSkewY);
    EXPECT_EQ(change.tweenRotate, 5.0f);
  }
}

TEST(ArmatureDataTest, SubtractGivesColourDifferencesOnlyWhenOneOfTheThreeHasColour) {
  struct Case {
    const char* name;
    bool selfHasColor, fromHasColor, toHasColor;
    bool expectColor;
  };
  const Case cases[] = {
      {"none", false, false, false, false},
      {"only the target itself", true, false, false, true},
      {"from", false, true, false, true},
      {"to", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseData from, to, change;
    change.hasColor = c.selfHasColor;
    from.hasColor = c.fromHasColor;
    to.hasColor = c.toHasColor;
    // Traced: r is 50 - 200 = -150 and a is 100 - 255 = -155, using from's default alpha; when no
    // side has colour, the expectations require every channel difference to be zero.
    from.r = 200;
    to.r = 50;
    to.a = 100;
    // The result's x of 9 is overwritten by 4 - 1 = 3, while its zOrder of 7 is left as it was.
    change.x = 9;
    change.zOrder = 7;
    from.x = 1;
    to.x = 4;
    change.subtract(&from, &to, false);
    EXPECT_EQ(change.hasColor, c.expectColor);
    EXPECT_EQ(change.r, c.expectColor ? -150 : 0);
    EXPECT_EQ(change.a, c.expectColor ? -155 : 0);
    EXPECT_EQ(change.g, 0);
    EXPECT_FLOAT_EQ(change.x, 3.0f);
    EXPECT_EQ(change.zOrder, 7);
  }
}

// Each channel is narrowed to its low eight bits: 256 becomes 0, -1 becomes 255, and 300 becomes
// 300 - 256 = 44.
TEST(ArmatureDataTest, GetColorKeepsTheLowEightBits) {
  BaseData data;
  data.a = 256;
  data.r = -1;
  data.g = 300;
  data.b = 12;
  const kite::Color4B color = data.getColor();
  EXPECT_EQ(color.a, 0);
  EXPECT_EQ(color.r, 255);
  EXPECT_EQ(color.g, 44);
  EXPECT_EQ(color.b, 12);
}

TEST(ArmatureDataTest, FrameCopyReplacesTheEasingParametersAndKeepsIndexAndStrings) {
  FrameData source;
  source.x = 5;
  source.duration = 7;
  source.displayIndex = -1;
  source.easing = -1;
  source.easingParamCount = 2;
  source.easingParams = new float[2]{0.25f, 0.75f};
  source.tweenFrame = false;
  source.blendFunc = {0x302, 0x303};
  source.frameIndex = 40;
  source.event = "source event";

  FrameData target;
  target.frameIndex = 3;
  target.event = "hit";
  target.movement = "run";
  target.sound = "s";
  target.soundEffect = "e";
  target.easingParamCount = 3;
  target.easingParams = new float[3]{1, 2, 3};

  // copy takes the pose, timing, easing and blend fields from the source but keeps the target's
  // own frameIndex and its event, movement, sound and soundEffect strings. The easing parameters
  // get a fresh array of the source's length rather than the source's pointer.
  target.copy(&source);
  EXPECT_FLOAT_EQ(target.x, 5.0f);
  EXPECT_EQ(target.duration, 7);
  EXPECT_EQ(target.displayIndex, -1);
  EXPECT_EQ(target.easing, -1);
  ASSERT_EQ(target.easingParamCount, 2);
  ASSERT_NE(target.easingParams, source.easingParams);
  EXPECT_EQ(target.easingParams[1], 0.75f);
  EXPECT_FALSE(target.tweenFrame);
  EXPECT_EQ(target.blendFunc.src, 0x302u);
  EXPECT_EQ(target.frameIndex, 3);
  EXPECT_EQ(target.event, "hit");
  EXPECT_EQ(target.movement, "run");
  EXPECT_EQ(target.sound, "s");
  EXPECT_EQ(target.soundEffect, "e");

  // A frame without parameters leaves none behind.
  FrameData plain;
  target.copy(&plain);
  EXPECT_EQ(target.easingParamCount, 0);
  EXPECT_EQ(target.easingParams, nullptr);

  // From a plain pose only the pose is taken.
  BaseData pose;
  pose.y = 11;
  target.duration = 9;
  // A BaseData source has no frame fields, so duration stays at the 9 set just before.
  target.copy(&pose);
  EXPECT_FLOAT_EQ(target.y, 11.0f);
  EXPECT_EQ(target.duration, 9);
}

TEST(ArmatureDataTest, SpriteDisplayCopyTakesTheSkinOnlyFromASpriteDisplay) {
  editor::SpriteDisplayData source;
  source.displayName = "arm.png";
  source.skin.x = 4;
  editor::SpriteDisplayData target;
  target.copy(&source);
  EXPECT_EQ(target.displayName, "arm.png");
  EXPECT_FLOAT_EQ(target.skin.x, 4.0f);

  editor::ArmatureDisplayData nested;
  nested.displayName = "Wing";
  // An ArmatureDisplayData has no skin, so its type is taken while the skin from the earlier copy
  // stays.
  target.copy(&nested);
  EXPECT_EQ(target.displayType, 1);
  EXPECT_FLOAT_EQ(target.skin.x, 4.0f);
}

TEST(ArmatureDataTest, ASecondDatumUnderOneNameReleasesTheFirst) {
  auto* animation = new editor::AnimationData();
  auto* first = new editor::MovementData();
  auto* second = new editor::MovementData();
  first->name = second->name = "walk";
  animation->addMovement(first);
  animation->addMovement(second);
  // The second is handed over as a decoder does; the replaced first is held
  // by the test alone.
  second->release();
  EXPECT_EQ(first->getReferenceCount(), 1u);
  EXPECT_EQ(second->getReferenceCount(), 1u);
  EXPECT_EQ(animation->getMovement("walk"), second);
  // The name list keeps both additions even though the table holds one movement.
  EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"walk", "walk"}));
  EXPECT_EQ(animation->getMovement("run"), nullptr);
  first->release();
  animation->release();

  auto* armature = new editor::ArmatureData();
  auto* boneA = new editor::BoneData();
  auto* boneB = new editor::BoneData();
  auto* other = new editor::BoneData();
  boneA->name = boneB->name = "arm";
  other->name = "leg";
  armature->addBoneData(boneA);
  armature->addBoneData(other);
  armature->addBoneData(boneB);
  EXPECT_EQ(boneA->getReferenceCount(), 1u);  // the test's own
  EXPECT_EQ(boneB->getReferenceCount(), 2u);
  EXPECT_EQ(armature->getBoneData("arm"), boneB);
  // Unlike movementNames, bones and boneNames do not grow for a repeated name, and the replaced
  // boneA's reference is given back.
  EXPECT_EQ(armature->bones.size(), 2);
  EXPECT_EQ(armature->boneNames, (std::vector<std::string>{"arm", "leg"}));
  boneA->release();
  boneB->release();
  other->release();
  armature->release();
}

}  // namespace armature_data_test
