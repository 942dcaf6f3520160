// Bone tweens: segments found at the played time, key-frame events passed in
// one step, the kinds of segment (display change, held frame, no tween,
// easings), the blend-in, the rest transform of older data, and the world
// transforms the poses give.
#include "editor-support/armature/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlaybackTestSupport.h"
#include "editor-support/armature/FrameData.h"

namespace tween_test {

namespace aw = armaturewriter;

using editor::Armature;
using playback_test_support::keyFrame;
using playback_test_support::kFrame;
using playback_test_support::movement;
using playback_test_support::PlaybackTest;
using playback_test_support::track;
using Events = std::vector<std::string>;

// π/2 rounded to float.
constexpr float kQuarterTurn = 1.5707964f;

class TweenTest : public PlaybackTest {
 protected:
  // Reads the pose the body's tween wrote, not the bone's final transform.
  float bodyX(Armature* armature) { return armature->getBone("body")->getTweenData()->x; }

  // Key frames at 0, 2 (event "a"), 3 (event "b") and 10, played one frame
  // in.
  Armature* playEventTrack() {
    Armature* armature = build({movement("walk", 11, 0, 10, true,
                                         {track("body", {keyFrame(0, 0), keyFrame(2, 20, "a"), keyFrame(3, 30, "b"),
                                                         keyFrame(10, 100)})})});
    armature->getAnimation()->play("walk");
    // One step plus takeEvents clears the start notifications, so each caller sees only the events
    // of its own steps.
    step(armature);
    takeEvents();
    return armature;
  }
};

TEST_F(TweenTest, ThePoseFollowsTheSegmentAroundThePlayedTime) {
  // Key frames at 0, 10 and 20 of a movement of 21 frames played over 20.
  Armature* armature = build({movement(
      "walk", 21, 0, 20, true, {track("body", {keyFrame(0, 0), keyFrame(10, 100), keyFrame(20, 300)})})});
  armature->getAnimation()->play("walk");
  const struct {
    int frame;
    float x;
  } samples[] = {{0, 0}, {5, 50}, {10, 100}, {15, 200}, {20, 300}, {21, 10}};
  for (const auto& sample : samples) {
    // frames counts frames played so far, so each step covers only the gap to the next sample.
    step(armature, sample.frame - frames);
    EXPECT_FLOAT_EQ(bodyX(armature), sample.x) << "frame " << sample.frame;
  }
}

TEST_F(TweenTest, EventsPassedInOneStepArriveInOrderWithTheSameFrame) {
  Armature* armature = playEventTrack();
  // Four frames from frame 1 reach frame 5 and pass keys 2 and 3 in that one update; x at 5 is 30
  // + 70·2/7 = 50.
  armature->update(4 * kFrame);
  EXPECT_EQ(takeEvents(), (Events{"frame body a 2/5 @1", "frame body b 3/5 @1"}));
  EXPECT_FLOAT_EQ(bodyX(armature), 50);
}

TEST_F(TweenTest, JumpsReportNoFrameEvents) {
  Armature* armature = playEventTrack();
  // The jump lands on the same pose as playing to frame 5 would, but reports none of the keys it
  // skips, and it leaves frame events enabled.
  armature->getAnimation()->gotoAndPlay(5);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(armature->getAnimation()->isIgnoreFrameEvent());
  EXPECT_FLOAT_EQ(bodyX(armature), 50);
  // Playing on, the next pass reports them again.
  step(armature, 7);
  EXPECT_EQ(takeEvents(), (Events{"loop walk @6", "frame body a 2/2 @8"}));
}

// Each case tweens x from 0 to 100 between keys 0 and 10 and samples it at frame 5; a plain linear
// tween gives 50 there.
TEST_F(TweenTest, SegmentKinds) {
  const auto from = [](auto change) {
    aw::Frame frame = keyFrame(0, 0);
    change(frame);
    return frame;
  };
  const struct {
    const char* what;
    aw::Frame start;
    int endDisplay;
    int movementEasing;
    float xAtHalf;
  } cases[] = {
      {"linear", keyFrame(0, 0), 0, 0, 50},
      {"a display hidden at the end does not move", from([](aw::Frame& f) { f.displayIndex = 1; }), -1, 0, 0},
      {"a held start frame", from([](aw::Frame& f) { f.tweenFrame = false; }), 0, 0, 0},
      {"no tweening keeps the start's pose", from([](aw::Frame& f) { f.easing = 10000; }), 0, 0, 0},
      {"the frame's easing", from([](aw::Frame& f) { f.easing = 4; }), 0, 0, 25},
      {"the movement's easing when the frame has none", keyFrame(0, 0), 0, 4, 25},
      {"a custom curve short of parameters stays linear",
       from([](aw::Frame& f) {
         f.easing = -1;
         // Two parameters are too few for a custom curve, so the segment stays linear.
         f.easingParams = {0.5f, 0.9f};
       }),
       0, 0, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aw::Frame end = keyFrame(10, 100);
    end.displayIndex = c.endDisplay;
    aw::Movement walk = movement("walk", 11, 0, 10, true, {track("body", {c.start, end})});
    // The movement's easing is used here because the start frame sets none.
    walk.easing = c.movementEasing;
    Armature* armature = build({walk});
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk");
    step(armature, 5);
    EXPECT_NEAR(bodyX(armature), c.xAtHalf, 1e-4);
    // reset clears the armature and data between cases.
    reset();
  }
}

TEST_F(TweenTest, TheBlendInEasesOutFromThePoseAtPlay) {
  // The arm has a single key frame: it blends toward it the same way, from
  // its empty pose less its rest transform (1 along the body).
  Armature* armature = build({movement("idle", 1, 0, 1, true, {track("body", {keyFrame(0, 0)})}),
                              movement("walk", 21, 10, 20, true,
                                       {track("body", {keyFrame(0, 100), keyFrame(20, 200)}),
                                        track("arm", {keyFrame(0, 50)})})});
  armature->getAnimation()->play("walk");
  editor::Tween* tween = armature->getBone("body")->getTween();
  const editor::FrameData* arm = armature->getBone("arm")->getTweenData();
  step(armature, 5);
  // Five frames into the blend the percent is 0.70710678, so the body is at 100 times that on its
  // way from 0.
  EXPECT_NEAR(tween->getCurrentPercent(), 0.70710678, 1e-6);
  EXPECT_NEAR(bodyX(armature), 70.710678, 1e-4);
  EXPECT_NEAR(arm->x, -1 + 51 * 0.70710678, 1e-4);
  EXPECT_FLOAT_EQ(arm->scaleX, 1);
  // Ten frames in, the blend is complete and both bones sit on their first keys.
  step(armature, 5);
  EXPECT_FLOAT_EQ(bodyX(armature), 100);
  EXPECT_FLOAT_EQ(arm->x, 50);
}

TEST_F(TweenTest, FromVersion03PlayTakesTheRestTransformOffThePose) {
  const struct {
    float version;
    float x, scaleX;
  } cases[] = {{0.2f, 4, 1}, {0.3f, -6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    aw::Export data;
    // The body's rest transform is x 10 and scale 2 along x.
    aw::Bone body = armature_node_test_support::bone("body", "", 10, 0);
    body.scaleX = 2;
    data.armatures = {armature_node_test_support::armature("Rest", {body}, c.version)};
    aw::Animation animation;
    animation.name = "Rest";
    animation.movements = {movement("idle", 1, 0, 1, true, {track("body", {keyFrame(0, 4)})}),
                           movement("walk", 11, 10, 10, true, {track("body", {keyFrame(0, 0), keyFrame(10, 0)})})};
    data.animations = {animation};
    load(data);
    Armature* armature = Armature::create("Rest");
    ASSERT_NE(armature, nullptr);
    // Before play the body shows the idle key's x of 4.
    ASSERT_FLOAT_EQ(bodyX(armature), 4);
    armature->getAnimation()->play("walk");
    // From version 0.3 the rest x is taken off the pose at play: 4 − 10 = −6. Data from version
    // 0.2 keeps 4.
    EXPECT_FLOAT_EQ(bodyX(armature), c.x);
    EXPECT_FLOAT_EQ(armature->getBone("body")->getTweenData()->scaleX, c.scaleX);
    // reset drops the loaded data so the next version loads under the same name.
    reset();
  }
}

TEST_F(TweenTest, BoneWorldTransformsAtChosenFrames) {
  // The body moves 100 to the right over 10 frames; the arm, 5 along it,
  // turns a quarter counter-clockwise meanwhile.
  aw::Frame armEnd = keyFrame(10, 0);
  armEnd.skewX = -kQuarterTurn;
  armEnd.skewY = kQuarterTurn;
  aw::Export data;
  data.armatures = {armature_node_test_support::armature(
      "Arm", {armature_node_test_support::bone("body", "", 0, 0), armature_node_test_support::bone("arm", "body", 5, 0)})};
  aw::Animation animation;
  animation.name = "Arm";
  animation.movements = {movement(
      "wave", 11, 0, 10, true,
      {track("body", {keyFrame(0, 0), keyFrame(10, 100)}), track("arm", {keyFrame(0, 0), armEnd})})};
  data.animations = {animation};
  load(data);
  Armature* armature = Armature::create("Arm");
  ASSERT_NE(armature, nullptr);
  armature->getAnimation()->play("wave");
  for (int frame : {0, 5, 8}) {
    SCOPED_TRACE(frame);
    step(armature, frame - frames);
    // The arm's turn grows linearly to a quarter turn at frame 10; frame 5 gives π/4.
    const double angle = frame / 10.0 * kQuarterTurn;
    const kite::Mat4 m = armature->getBone("arm")->getNodeToArmatureTransform();
    EXPECT_NEAR(m.m[0], std::cos(angle), 1e-5);
    EXPECT_NEAR(m.m[1], std::sin(angle), 1e-5);
    EXPECT_NEAR(m.m[4], -std::sin(angle), 1e-5);
    EXPECT_NEAR(m.m[5], std::cos(angle), 1e-5);
    // The body adds 10 per frame and the arm sits 5 along it, so frame 8 gives 85.
    EXPECT_NEAR(m.m[12], frame * 10.0 + 5.0, 1e-4);
    EXPECT_NEAR(m.m[13], 0.0, 1e-4);
  }
}

}  // namespace tween_test
