// The movement player: its clock, loop states and events on a 60 Hz clock,
// movement lists, jumps, speed, and listeners that play or remove the
// armature while events are dispatched.
#include "editor-support/armature/ArmatureAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlaybackTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "editor-support/armature/AnimationData.h"
#include "editor-support/armature/DisplayManager.h"
#include "editor-support/armature/FrameData.h"
#include "editor-support/armature/MovementData.h"

namespace armature_animation_test {

namespace aw = armaturewriter;

using editor::Armature;
using editor::ArmatureAnimation;
using playback_test_support::movement;
using playback_test_support::PlaybackTest;
using playback_test_support::simpleTrack;
using Events = std::vector<std::string>;

// Uses PlaybackTest's build, step, frame counter and recorded events as they are.
class ArmatureAnimationTest : public PlaybackTest {};

TEST_F(ArmatureAnimationTest, LoopStatesQueueTheirEventsOnTime) {
  const struct {
    const char* what;
    int duration, durationTo, durationTween;
    bool loop;
    int frames;
    Events expected;
  } cases[] = {
      {"looping: start after the blend-in, then a loop every pass", 20, 5, 20, true, 45,
       {"start walk @5", "loop walk @25", "loop walk @45"}},
      {"once: one start and one complete", 10, 5, 10, false, 60, {"start walk @5", "complete walk @15"}},
      {"duration tween 0 takes the duration", 8, 2, 0, true, 18, {"start walk @2", "loop walk @10", "loop walk @18"}},
      {"a movement without length never advances", 0, 5, 0, true, 30, {}},
  };
  // Worked from the cases. Looping: start after the 5-frame blend-in, then a loop every 20 frames,
  // at 25 and 45. Once: complete at 5 + 10 = 15. Tween 0 falls back to duration 8, giving 2, 10
  // and 18. Duration 0 never reaches an event.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Armature* armature = build({movement("walk", c.duration, c.durationTo, c.durationTween, c.loop,
                                         {simpleTrack("body", c.duration > 1 ? c.duration : 2)})});
    ASSERT_NE(armature, nullptr);
    // Restarts the frame counter that the event labels show, so each case counts from 0.
    frames = 0;
    armature->getAnimation()->play("walk");
    step(armature, c.frames);
    EXPECT_EQ(takeEvents(), c.expected);
    reset();
  }
}

TEST_F(ArmatureAnimationTest, ACompletedMovementStaysCompleteAfterResume) {
  Armature* armature = build({movement("jump", 10, 0, 10, false, {simpleTrack("body", 10)})});
  ArmatureAnimation* animation = armature->getAnimation();
  animation->play("jump");
  step(armature, 30);
  EXPECT_EQ(takeEvents(), (Events{"start jump @0", "complete jump @10"}));
  EXPECT_TRUE(animation->isComplete());
  EXPECT_FALSE(animation->isPlaying());
  const float x = armature->getBone("body")->getTweenData()->x;
  // Resuming a completed movement must not start it again: no events, and the bone keeps the pose
  // of its last frame, x 10.
  animation->resume();
  step(armature, 30);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(animation->isComplete());
  // The bones keep their last pose.
  EXPECT_FLOAT_EQ(armature->getBone("body")->getTweenData()->x, x);
  EXPECT_FLOAT_EQ(x, 10);
}

TEST_F(ArmatureAnimationTest, DurationToZeroDeliversTheStartBeforePlayReturns) {
  Armature* armature = build({movement("run", 10, 0, 10, true, {simpleTrack("body", 10)})});
  armature->getAnimation()->play("run");
  // With no blend-in, the start event is delivered inside play, before any frame is stepped.
  EXPECT_EQ(takeEvents(), (Events{"start run @0"}));
  step(armature, 10);
  EXPECT_EQ(takeEvents(), (Events{"loop run @10"}));
}

TEST_F(ArmatureAnimationTest, ALongFrameMovesNothingButStillDispatches) {
  Armature* armature = build({movement("run", 20, 0, 20, true, {simpleTrack("body", 20)})});
  ArmatureAnimation* animation = armature->getAnimation();
  animation->play("run");
  step(armature, 5);
  takeEvents();
  const float percent = animation->getCurrentPercent();
  const float x = armature->getBone("body")->getTweenData()->x;
  // Queues a complete event by hand. The 1.5-second update, 90 frames on the 60 Hz clock, moves
  // nothing but still dispatches it.
  animation->movementEvent(armature, editor::MovementEventType::COMPLETE, "queued");
  armature->update(1.5f);
  // update is called directly rather than through step, so the label still shows frame 5.
  EXPECT_EQ(takeEvents(), (Events{"complete queued @5"}));
  EXPECT_FLOAT_EQ(animation->getCurrentPercent(), percent);
  EXPECT_FLOAT_EQ(armature->getBone("body")->getTweenData()->x, x);
}

TEST_F(ArmatureAnimationTest, DefaultsComeFromTheMovement) {
  Armature* armature = build({movement("idle", 10, 3, 10, false, {simpleTrack("body", 10)})});
  ArmatureAnimation* animation = armature->getAnimation();
  // −1 takes the movement's own values, blend-in 3 and no loop, so the start comes at 3 and
  // completion at 3 + 10 = 13.
  animation->play("idle", -1, -1);
  step(armature, 13);
  EXPECT_EQ(takeEvents(), (Events{"start idle @3", "complete idle @13"}));
  // Explicit values win: no blend-in and a loop.
  frames = 0;
  // 0 and 1 override those values: the start comes at once and a loop at 10.
  animation->play("idle", 0, 1);
  step(armature, 10);
  EXPECT_EQ(takeEvents(), (Events{"start idle @0", "loop idle @10"}));
}

TEST_F(ArmatureAnimationTest, UnknownNamesAndBadRequestsChangeNothing) {
  Armature* armature = build({movement("a", 10, 0, 10, true, {simpleTrack("body", 10)}),
                              movement("b", 4, 0, 4, true, {simpleTrack("body", 4)})});
  ArmatureAnimation* animation = armature->getAnimation();
  animation->play("a");
  takeEvents();

  // An empty name, index 2 of two movements, index −1, a list holding 7 and an empty list are all
  // refused.
  animation->play("");
  animation->playWithIndex(2);
  animation->playByIndex(-1);
  animation->playWithIndexes({0, 7});
  animation->playWithNames({});
  EXPECT_EQ(animation->getCurrentMovementID(), "a");
  EXPECT_EQ(animation->getMovementData()->name, "a");
  EXPECT_TRUE(events.empty());

  // An unknown name forgets the movement data only: "a" goes on, jumps
  // are ignored.
  animation->play("nope");
  EXPECT_EQ(animation->getMovementData(), nullptr);
  // If the jump to frame 3 had taken effect, the loop would come at frame 7 instead of 10.
  animation->gotoAndPlay(3);
  step(armature, 10);
  EXPECT_EQ(takeEvents(), (Events{"loop a @10"}));

  // Without animation data there is nothing to play.
  animation->setAnimationData(nullptr);
  // With the data gone, the request is refused and the current id stays "a".
  animation->play("b");
  EXPECT_EQ(animation->getCurrentMovementID(), "a");
}

TEST_F(ArmatureAnimationTest, PlaysByIndexInTheExportOrder) {
  Armature* armature = build({movement("a", 10, 0, 10, true, {simpleTrack("body", 10)}),
                              movement("b", 4, 0, 4, true, {simpleTrack("body", 4)})});
  // Indexes follow the order in which the movements were given to build.
  armature->getAnimation()->playWithIndex(1);
  EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "b");
  armature->getAnimation()->playByIndex(0);
  EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "a");
}

TEST_F(ArmatureAnimationTest, AListWithoutLoopPlaysEachOnceThenStops) {
  Armature* armature = build({movement("a", 5, 0, 5, true, {simpleTrack("body", 5)}),
                              movement("b", 3, 0, 3, true, {simpleTrack("body", 3)})});
  // Both movements loop on their own, yet in a non-looping list each plays once: a from 0 to 5, b
  // from 5 to 8, then nothing more in the 30 frames.
  armature->getAnimation()->playWithIndexes({0, 1}, -1, false);
  step(armature, 30);
  EXPECT_EQ(takeEvents(), (Events{"start a @0", "complete a @5", "start b @5", "complete b @8"}));
}

TEST_F(ArmatureAnimationTest, ALoopingListStartsOverAfterItsLast) {
  Armature* armature = build({movement("a", 5, 0, 5, true, {simpleTrack("body", 5)}),
                              movement("b", 3, 0, 3, true, {simpleTrack("body", 3)})});
  // With the loop on, the list wraps: a ends at 5, b at 8, a again at 13, where b starts once
  // more.
  armature->getAnimation()->playWithNames({"a", "b"}, 0, true);
  step(armature, 13);
  EXPECT_EQ(takeEvents(), (Events{"start a @0", "complete a @5", "start b @5", "complete b @8", "start a @8",
                                  "complete a @13", "start b @13"}));
}

TEST_F(ArmatureAnimationTest, BonesOutsideTheMovementAreHiddenUnlessTheyIgnoreIt) {
  Armature* armature = build({movement("a", 5, 0, 5, true, {simpleTrack("body", 5)})});
  editor::Bone* arm = armature->getBone("arm");
  // Sets the arm's tween running, so there is something for play to stop.
  arm->getTween()->play(1, 1, 1, 0);
  armature->getAnimation()->play("a");
  // Only body has a track, so a single tween is in play. The arm is hidden, with display index −1,
  // and its tween is completed.
  EXPECT_EQ(armature->getAnimation()->getTweens().size(), 1);
  EXPECT_EQ(arm->getDisplayManager()->getCurrentDisplayIndex(), -1);
  EXPECT_TRUE(arm->getTween()->isComplete());

  arm->getTween()->play(1, 1, 1, 0);
  // With this flag set, play leaves the arm's running tween alone.
  arm->setIgnoreMovementBoneData(true);
  armature->getAnimation()->play("a");
  EXPECT_FALSE(arm->getTween()->isComplete());
}

TEST_F(ArmatureAnimationTest, SpeedScaleMultipliesTheMovementsScale) {
  aw::Movement slow = movement("slow", 10, 0, 10, true, {simpleTrack("body", 10), simpleTrack("arm", 10)});
  slow.scale = 0.5f;
  Armature* armature = build({slow});
  ArmatureAnimation* animation = armature->getAnimation();
  animation->play("slow");
  // Process scale is movement scale × speed scale: 0.5 × 1 = 0.5 here, then 0.5 × 2 = 1 after the
  // change.
  EXPECT_FLOAT_EQ(animation->getProcessScale(), 0.5f);
  animation->setSpeedScale(2.0f);
  EXPECT_FLOAT_EQ(animation->getProcessScale(), 1.0f);
  // Every bone's tween takes the new scale too, the arm's included.
  for (editor::Bone* bone : armature->getBoneOrder()) EXPECT_FLOAT_EQ(bone->getTween()->getProcessScale(), 1.0f);

  // The same value again changes nothing.
  armature->getBone("body")->getTween()->setProcessScale(7.0f);
  // The same value as the speed already set, so nothing reaches the tweens and body's 7 stays.
  animation->setAnimationScale(2.0f);
  EXPECT_FLOAT_EQ(armature->getBone("body")->getTween()->getProcessScale(), 7.0f);
  EXPECT_FLOAT_EQ(animation->getAnimationScale(), 2.0f);

  // A new play keeps the speed scale.
  takeEvents();
  animation->play("slow");
  // At process scale 1 the 10-frame movement loops after 10 frames. At 0.5 it would take 20.
  step(armature, 10);
  EXPECT_EQ(takeEvents(), (Events{"start slow @0", "loop slow @10"}));
}

TEST_F(ArmatureAnimationTest, FrameIndexAndJumps) {
  Armature* armature = build({movement("a", 11, 0, 11, true, {simpleTrack("body", 11)}),
                              movement("one", 1, 0, 1, true, {simpleTrack("body", 2)})});
  ArmatureAnimation* animation = armature->getAnimation();
  animation->play("a");
  // Five and a half frames of an 11-frame movement: percent 5.5 / 11 = 0.5, frame index 5.
  armature->update(5.5f * playback_test_support::kFrame);
  EXPECT_NEAR(animation->getCurrentPercent(), 0.5f, 1e-5);
  EXPECT_EQ(animation->getCurrentFrameIndex(), 5);

  // After a jump the percent reads frame / (duration − 1): 4 / 10 = 0.4, with the body track at x
  // 4.
  animation->gotoAndPause(4);
  EXPECT_TRUE(animation->isPause());
  EXPECT_FLOAT_EQ(animation->getCurrentPercent(), 0.4f);
  EXPECT_FLOAT_EQ(armature->getBone("body")->getTweenData()->x, 4.0f);
  // While paused, five steps leave the percent at 0.4.
  step(armature, 5);
  EXPECT_FLOAT_EQ(animation->getCurrentPercent(), 0.4f);
  animation->resume();
  step(armature, 1);
  // The clock resumes from 0.4 × 11 = 4.4 frames, so one step gives 5.4 / 11.
  EXPECT_NEAR(animation->getCurrentPercent(), 5.4f / 11.0f, 1e-5);

  // Outside 0 to duration - 1: ignored.
  animation->gotoAndPlay(11);
  animation->gotoAndPlay(-1);
  EXPECT_NEAR(animation->getCurrentPercent(), 5.4f / 11.0f, 1e-5);

  // A one-frame movement has only frame 0, at percent 0.
  animation->play("one");
  // Duration 1 makes duration − 1 equal to 0. Frame 0 must still give percent 0 and a real x.
  animation->gotoAndPlay(0);
  EXPECT_FLOAT_EQ(animation->getCurrentPercent(), 0.0f);
  EXPECT_FALSE(std::isnan(armature->getBone("body")->getTweenData()->x));
}

TEST_F(ArmatureAnimationTest, PauseStopAndPlayReachTheTweens) {
  Armature* armature = build({movement("a", 10, 0, 10, true, {simpleTrack("body", 10)})});
  ArmatureAnimation* animation = armature->getAnimation();
  editor::Tween* tween = armature->getBone("body")->getTween();
  animation->play("a");
  // Pause and resume reach each tween. Stop completes the tweens and empties the list.
  animation->pause();
  EXPECT_TRUE(tween->isPause());
  animation->resume();
  EXPECT_FALSE(tween->isPause());
  animation->stop();
  EXPECT_TRUE(tween->isComplete());
  EXPECT_TRUE(animation->isComplete());
  EXPECT_TRUE(animation->getTweens().empty());
}

TEST_F(ArmatureAnimationTest, EventsAreRecordedOnlyWhileAListenerIsSet) {
  Armature* armature = build({movement("a", 5, 0, 5, true, {simpleTrack("body", 5)})});
  ArmatureAnimation* animation = armature->getAnimation();
  // With no listener, the first three frames record nothing. listen sets a recording listener
  // again, so only the loop at 5 is seen.
  animation->setMovementEventCallFunc(nullptr);
  animation->play("a");
  step(armature, 3);
  listen(armature);
  step(armature, 2);
  EXPECT_EQ(takeEvents(), (Events{"loop a @5"}));
}

TEST_F(ArmatureAnimationTest, AListenerMayPlayAnotherMovement) {
  Armature* armature = build({movement("attack", 4, 0, 4, false, {simpleTrack("body", 4)}),
                              movement("idle", 6, 2, 6, true, {simpleTrack("body", 6)})});
  ArmatureAnimation* animation = armature->getAnimation();
  animation->setMovementEventCallFunc(
      [this, animation](Armature*, editor::MovementEventType type, const std::string& id) {
        events.push_back(std::to_string(static_cast<int>(type)) + " " + id + " @" + std::to_string(frames));
        if (type == editor::MovementEventType::COMPLETE && id == "attack") animation->play("idle");
      });
  animation->play("attack");
  step(armature, 12);
  // Attack completes at 4. Idle's 2-frame blend-in puts its start at 6, and its first pass ends at
  // 6 + 6 = 12.
  EXPECT_EQ(takeEvents(), (Events{"0 attack @0", "1 attack @4", "0 idle @6", "2 idle @12"}));
}

TEST_F(ArmatureAnimationTest, AListenerMayRemoveTheArmatureFromTheScene) {
  Armature* armature = build({movement("a", 5, 0, 5, true, {simpleTrack("body", 5)})});
  kite::Node* parent = kite::Node::create();
  // The test holds its own reference to the parent, so the parent survives the pool clears.
  parent->retain();
  parent->addChild(armature);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  // After the clear, the parent's reference to its child is the armature's only one.
  ASSERT_EQ(armature->getReferenceCount(), 1u);

  armature->getAnimation()->setMovementEventCallFunc(
      [this](Armature* owner, editor::MovementEventType, const std::string& id) {
        events.push_back(id);
        // Runs during the start dispatch, which play delivers at once because durationTo is 0.
        owner->removeFromParent();
      });
  armature->getAnimation()->play("a");
  // Still alive for the rest of the frame.
  EXPECT_EQ(takeEvents(), (Events{"a"}));
  EXPECT_EQ(armature->getParent(), nullptr);
  // After removal the armature must still update, and its bones still point to it. Only the pool
  // clear at the end lets it go.
  armature->update(playback_test_support::kFrame);
  EXPECT_EQ(armature->getBone("body")->getArmature(), armature);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  parent->release();
}

TEST_F(ArmatureAnimationTest, RemovingABoneTakesItsTweenOutOfPlay) {
  Armature* armature = build({movement("a", 5, 0, 5, true, {simpleTrack("body", 5), simpleTrack("arm", 5)})});
  armature->getAnimation()->play("a");
  EXPECT_EQ(armature->getAnimation()->getTweens().size(), 2);
  // Removing arm takes its tween out of play. The steps that follow must run with the one
  // remaining tween.
  armature->removeBone(armature->getBone("arm"), true);
  EXPECT_EQ(armature->getAnimation()->getTweens().size(), 1);
  step(armature, 3);
}

}  // namespace armature_animation_test
