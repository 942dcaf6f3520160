/*
 * Tests for sampling rig animations. Each test loads a skeleton through LoadedSkeleton, either the
 * default fixture (nullptr) or inline JSON. It then runs an animation from a last time to a time
 * with the apply helper and checks bones, slots, IK constraints, draw order, deform vertices and
 * fired events. HandBuilt makes a one-bone animation whose rotate and translate keys each test
 * sets by hand. The curve-percent and binary-search tests call those helpers directly, without a
 * skeleton.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor-support/rig/Animation.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/BoneTimelines.h"
#include "editor-support/rig/Event.h"
#include "editor-support/rig/EventData.h"
#include "editor-support/rig/IkConstraint.h"
#include "editor-support/rig/Skin.h"
#include "editor-support/rig/Slot.h"
#include "RigTestSupport.h"

namespace rig_animation_test {

using namespace rig;
using rig_test_support::LoadedSkeleton;

// Absolute tolerance for pose values that come from interpolation, so they need not be exact
// floats.
constexpr float kTolerance = 1e-4f;

// Mixes the animation into the skeleton at the given alpha and returns the names of the events
// fired between lastTime and time, in firing order. The 16-slot buffer is larger than the three
// events any test here expects.
std::vector<std::string> apply(const Animation* animation, Skeleton* skeleton, float lastTime, float time,
                               int loop = 0, float alpha = 1) {
  Event* events[16];
  int count = 0;
  Animation::mix(animation, skeleton, lastTime, time, loop, events, &count, alpha);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(events[i]->data->name);
  return names;
}

// Each row is the walk pose sampled from the start. Root x and y grow as 50t and 25t (0.25 gives
// 12.5 and 6.25). The upper rotation reaches 90 at 1 and then holds. Body red and alpha fall as 1
// - t until they reach 0 at 1.
TEST(RigAnimation, SampledPosesOfEveryTimelineKind) {
  struct Sample {
    float time;
    float rootX, rootY, upperRotation, lowerScaleX, lowerScaleY;
    int flip;
    float bodyRed, ikMix;
    int ikBend;
    float armDeformX, armDeformY;
    int firstDrawn;  // setup index of the slot drawn first
    bool hatShown;
    // Events fired since the start, so this count only grows: 0 at 0.25, 2 at 0.5, 3 at 2.
    size_t events;
  } samples[] = {
      {0.25f, 12.5f, 6.25f, 22.5f, 1, 1, 0, 0.75f, 0.75f, 1, 11.25f, 1.25f, 0, true, 0},
      {0.5f, 25, 12.5f, 45, 1, 1, 1, 0.5f, 0.5f, 1, 12.5f, 2.5f, 3, true, 2},
      {1, 50, 25, 90, 2, 3, 1, 0, 0, -1, 15, 5, 3, true, 2},
      {1.5f, 75, 37.5f, 90, 2, 3, 1, 0, 0, -1, 15, 5, 0, false, 2},
      {2, 100, 50, 90, 2, 3, 1, 0, 0, -1, 15, 5, 0, false, 3},
  };
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(nullptr));
  Animation* walk = SkeletonData::findAnimation(loaded.data, "walk");
  for (const Sample& s : samples) {
    // A fresh skeleton per sample, so each pose starts from setup and the one-shot attachment key
    // is crossed again.
    Skeleton* skeleton = Skeleton::create(loaded.data);
    // A last time of -1 counts every key at or before s.time as passed.
    std::vector<std::string> events = apply(walk, skeleton, -1, s.time);
    SCOPED_TRACE(s.time);
    EXPECT_NEAR(skeleton->bones[0]->x, s.rootX, kTolerance);
    EXPECT_NEAR(skeleton->bones[0]->y, s.rootY, kTolerance);
    EXPECT_NEAR(skeleton->bones[1]->rotation, s.upperRotation, kTolerance);
    EXPECT_NEAR(skeleton->bones[2]->scaleX, s.lowerScaleX, kTolerance);  // stepped until 1
    EXPECT_NEAR(skeleton->bones[2]->scaleY, s.lowerScaleY, kTolerance);
    EXPECT_EQ(skeleton->bones[2]->flipX, s.flip);
    EXPECT_EQ(skeleton->bones[2]->flipY, s.flip);
    EXPECT_NEAR(skeleton->slots[0]->r, s.bodyRed, kTolerance);
    EXPECT_NEAR(skeleton->slots[0]->a, s.bodyRed, kTolerance);
    EXPECT_NEAR(skeleton->ikConstraints[0]->mix, s.ikMix, kTolerance);
    EXPECT_EQ(skeleton->ikConstraints[0]->bendDirection, s.ikBend);
    Slot* arm = skeleton->slots[1];
    // The deform gives 8 vertex floats. Index 4 stays 10 at every sample, while indices 2 and 3
    // move.
    ASSERT_EQ(arm->attachmentVerticesCount, 8);
    EXPECT_NEAR(arm->attachmentVertices[2], s.armDeformX, kTolerance);
    EXPECT_NEAR(arm->attachmentVertices[3], s.armDeformY, kTolerance);
    EXPECT_NEAR(arm->attachmentVertices[4], 10, kTolerance);
    EXPECT_EQ(skeleton->drawOrder[0], skeleton->slots[s.firstDrawn]);
    EXPECT_EQ(skeleton->slots[3]->attachment != nullptr, s.hatShown);
    EXPECT_EQ(events.size(), s.events);
    Skeleton::dispose(skeleton);
  }
}

// At 0.5 the walk's draw-order key puts slot 3 first. The unlisted slots fill the remaining
// positions in their setup order, 0, 1, 2, 4.
TEST(RigAnimation, DrawOrderKeyPlacesTheOtherSlotsInTheGaps) {
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(nullptr));
  apply(SkeletonData::findAnimation(loaded.data, "walk"), loaded.skeleton, -1, 0.5f);
  const int order[] = {3, 0, 1, 2, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(loaded.skeleton->drawOrder[i], loaded.skeleton->slots[order[i]]) << i;
}

// A one-bone skeleton with a rotate and a translate timeline built by hand.
struct HandBuilt {
  LoadedSkeleton loaded;
  Animation* animation = nullptr;
  RotateTimeline* rotate = nullptr;
  TranslateTimeline* translate = nullptr;

  HandBuilt() {
    EXPECT_TRUE(loaded.load(R"({"bones": [{"name": "root"}]})"));
    // Room for two timelines, filled in order by bumping timelinesCount. The rotate timeline has 2
    // keys and the translate timeline has 3.
    animation = Animation::create("hand", 2);
    rotate = RotateTimeline::create(2);
    translate = TranslateTimeline::create(3);
    animation->timelines[animation->timelinesCount++] = rotate;
    animation->timelines[animation->timelinesCount++] = translate;
    animation->duration = 2;
  }
  // Only the animation is disposed here.
  ~HandBuilt() { Animation::dispose(animation); }
  Bone* bone() const { return loaded.skeleton->bones[0]; }
};

TEST(RigAnimation, RotationTakesTheShortWay) {
  HandBuilt hand;
  RotateTimeline::setFrame(hand.rotate, 0, 0, 10);
  RotateTimeline::setFrame(hand.rotate, 1, 1, 350);
  for (auto [time, expected] : {std::pair{0.25f, 5.0f}, {0.5f, 0.0f}, {0.75f, -5.0f}, {1.0f, -10.0f}}) {
    // Reset before each sample so the check sees only this sample's result.
    hand.bone()->rotation = 0;
    apply(hand.animation, hand.loaded.skeleton, -1, time);
    EXPECT_NEAR(hand.bone()->rotation, expected, kTolerance) << time;
  }
  // Angles far out of range (as a file may hold) still wrap, and promptly.
  RotateTimeline::setFrame(hand.rotate, 1, 1, 1e30f);
  hand.bone()->rotation = 0;
  apply(hand.animation, hand.loaded.skeleton, -1, 1);
  EXPECT_GE(hand.bone()->rotation, -180);
  EXPECT_LE(hand.bone()->rotation, 180);
  // With an infinite key, the call only has to return; the rotation is not checked.
  RotateTimeline::setFrame(hand.rotate, 1, 1, INFINITY);
  apply(hand.animation, hand.loaded.skeleton, -1, 0.5f);
}

TEST(RigAnimation, AlphaMovesPartOfTheWay) {
  HandBuilt hand;
  RotateTimeline::setFrame(hand.rotate, 0, 5, 0);  // not reached
  TranslateTimeline::setFrame(hand.translate, 0, 0, 0, 0);
  TranslateTimeline::setFrame(hand.translate, 1, 1, 100, -40);
  TranslateTimeline::setFrame(hand.translate, 2, 2, 100, -40);
  apply(hand.animation, hand.loaded.skeleton, -1, 0.5f, 0, 0.5f);
  EXPECT_NEAR(hand.bone()->x, 25, kTolerance);
  EXPECT_NEAR(hand.bone()->y, -10, kTolerance);
  apply(hand.animation, hand.loaded.skeleton, -1, 0.5f, 0, 0.5f);
  EXPECT_NEAR(hand.bone()->x, 37.5f, kTolerance);
}

TEST(RigAnimation, SteppedAndBezierKeys) {
  HandBuilt hand;
  // A rotate key at 5 keeps the rotate timeline out of the way.
  RotateTimeline::setFrame(hand.rotate, 0, 5, 0);
  TranslateTimeline::setFrame(hand.translate, 0, 0, 0, 0);
  TranslateTimeline::setFrame(hand.translate, 1, 1, 100, 0);
  TranslateTimeline::setFrame(hand.translate, 2, 2, 200, 0);
  // Frame 0 is stepped, so x holds at 0 until time 1. Frame 1's control points lie on the
  // diagonal, so that span is linear: 1.25 gives 125. The looser 1e-3 tolerance allows for a curve
  // that is sampled rather than solved.
  CurveTimeline::setStepped(hand.translate, 0);
  CurveTimeline::setCurve(hand.translate, 1, 0.25f, 0.25f, 0.75f, 0.75f);
  struct Case {
    float time, x;
  } cases[] = {{0.99f, 0}, {1, 100}, {1.25f, 125}, {1.5f, 150}, {1.9f, 190}};
  for (const Case& c : cases) {
    apply(hand.animation, hand.loaded.skeleton, -1, c.time);
    EXPECT_NEAR(hand.bone()->x, c.x, 1e-3f) << c.time;
  }
}

// The cubic from (0, 0) to (1, 1) at parameter t.
float bezier(float t, float c1, float c2) {
  float u = 1 - t;
  return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
}

// Curve 0 is never set and stays linear, so 0.3 maps to 0.3. Curve 2 is stepped and gives 0. The
// control points are passed as cx1, cy1, cx2, cy2.
TEST(RigAnimation, CurvePercentFollowsTheBezier) {
  RotateTimeline* timeline = RotateTimeline::create(4);
  CurveTimeline::setCurve(timeline, 1, 0.1f, 0.9f, 0.2f, 1.0f);
  CurveTimeline::setStepped(timeline, 2);
  EXPECT_FLOAT_EQ(CurveTimeline::getCurvePercent(timeline, 0, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(CurveTimeline::getCurvePercent(timeline, 2, 0.7f), 0);
  // At a sampled parameter the percent is the curve's y there.
  for (float t : {0.1f, 0.3f, 0.5f, 0.9f}) {
    // The x side uses the control x values (0.1, 0.2) and the percent side uses the y values (0.9,
    // 1.0).
    float x = bezier(t, 0.1f, 0.2f);
    EXPECT_NEAR(CurveTimeline::getCurvePercent(timeline, 1, x), bezier(t, 0.9f, 1.0f), 1e-4f) << t;
  }
  // Before the first sample and after the last, straight lines to the ends.
  float firstX = bezier(0.1f, 0.1f, 0.2f);
  // Below the first sample the percent runs straight from the origin, so half the first x gives
  // half the first y.
  EXPECT_NEAR(CurveTimeline::getCurvePercent(timeline, 1, firstX / 2), bezier(0.1f, 0.9f, 1.0f) / 2, 1e-4f);
  EXPECT_NEAR(CurveTimeline::getCurvePercent(timeline, 1, 1), 1, 1e-4f);
  Timeline::dispose(timeline);
}

// The frames hold time and value pairs (step 2). The search returns the index of the first key
// whose time is greater than the target: 0 and 0.5 give 2 (time 1), 1 gives 4, and 2.9 gives 6.
TEST(RigAnimation, BinarySearchFindsTheNextKey) {
  const float frames[] = {0, 10, 1, 20, 2, 30, 3, 40};
  struct Case {
    float target;
    int index;
  } cases[] = {{0, 2}, {0.5f, 2}, {1, 4}, {2.9f, 6}};
  for (const Case& c : cases) EXPECT_EQ(binarySearch(frames, 8, c.target, 2), c.index) << c.target;
  EXPECT_EQ(binarySearch(frames, 4, 0.5f, 2), 2);  // two keys
  const float times[] = {0, 1, 2, 3, 4};
  // With step 1 the same rule holds: 0.5 gives index 1, exactly 1 gives 2, and 3.5 gives 4.
  EXPECT_EQ(binarySearch1(times, 5, 0.5f), 1);
  EXPECT_EQ(binarySearch1(times, 5, 1), 2);
  EXPECT_EQ(binarySearch1(times, 5, 3.5f), 4);
}

// Event keys lie at 0.05, 0.95 and 1, with a duration of 1.
TEST(RigAnimation, EventsFireOnceAcrossALoopWrap) {
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(R"({"bones": [{"name": "root"}], "events": {"early": {}, "late": {}},
      "animations": {"a": {"events": [{"time": 0.05, "name": "early"}, {"time": 0.95, "name": "late"},
                                      {"time": 1, "name": "late"}]}}})"));
  Animation* animation = SkeletonData::findAnimation(loaded.data, "a");
  ASSERT_FLOAT_EQ(animation->duration, 1);
  // 0.9 to 1.1 wraps to 0.1: the keys after 0.9 to the end, then those up
  // to 0.1.
  EXPECT_EQ(apply(animation, loaded.skeleton, 0.9f, 1.1f, 1), (std::vector<std::string>{"late", "late", "early"}));
  // 1.1 to 1.5 wraps to 0.1 to 0.5, which holds no keys.
  EXPECT_EQ(apply(animation, loaded.skeleton, 1.1f, 1.5f, 1), std::vector<std::string>{});
  // 0.5 to 0.96 crosses only the key at 0.95.
  EXPECT_EQ(apply(animation, loaded.skeleton, 1.5f, 1.96f, 1), std::vector<std::string>{"late"});
  // The key at the very end fires as the loop reaches it.
  EXPECT_EQ(apply(animation, loaded.skeleton, 0.96f, 1.0f), std::vector<std::string>{"late"});
  // The end time is inclusive, so a key exactly at 0.05 fires.
  EXPECT_EQ(apply(animation, loaded.skeleton, -1, 0.05f), std::vector<std::string>{"early"});
}

// The walk's "step" and "land" keys share time 0.5. The second call starts at 0.5 and fires
// neither, so a key at lastTime is excluded.
TEST(RigAnimation, KeysSharingATimeFireTogetherOnce) {
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(nullptr));
  Animation* walk = SkeletonData::findAnimation(loaded.data, "walk");
  EXPECT_EQ(apply(walk, loaded.skeleton, 0.4f, 0.5f), (std::vector<std::string>{"step", "land"}));
  EXPECT_EQ(apply(walk, loaded.skeleton, 0.5f, 0.6f), std::vector<std::string>{});
  // Looping, this takes the later "step" key before the wrap, then the pair at 0.5 after it.
  EXPECT_EQ(apply(walk, loaded.skeleton, 1.8f, 2.6f, 1), (std::vector<std::string>{"step", "step", "land"}));
  // No event array: nothing collected, nothing touched.
  Animation::apply(walk, loaded.skeleton, 0.4f, 0.5f, 0, nullptr, nullptr);
}

// The hat slot starts empty, and the walk has a key setting "hat" before 0.1. An attachment key
// changes the slot only in the window that crosses it, so attachments set by hand between
// crossings survive.
TEST(RigAnimation, AttachmentKeyAppliesOnceUntilTheLoopWraps) {
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(nullptr));
  Animation* walk = SkeletonData::findAnimation(loaded.data, "walk");
  Slot* hat = loaded.skeleton->slots[3];
  // The hat entry in the default skin at slot index 3.
  Attachment* hatAttachment = Skin::getAttachment(loaded.data->defaultSkin, 3, "hat");
  ASSERT_EQ(hat->attachment, nullptr);

  apply(walk, loaded.skeleton, -1, 0.1f, 1);
  EXPECT_EQ(hat->attachment, hatAttachment);
  Slot::setAttachment(hat, nullptr);
  // The key was already crossed, so the cleared slot stays cleared.
  apply(walk, loaded.skeleton, 0.1f, 0.2f, 1);
  EXPECT_EQ(hat->attachment, nullptr);
  apply(walk, loaded.skeleton, 1.4f, 1.6f, 1);  // the key clearing it
  EXPECT_EQ(hat->attachment, nullptr);
  Slot::setAttachment(hat, hatAttachment);
  // No attachment key lies between 1.6 and 1.9, so the hand-set hat stays.
  apply(walk, loaded.skeleton, 1.6f, 1.9f, 1);
  EXPECT_EQ(hat->attachment, hatAttachment);
  apply(walk, loaded.skeleton, 1.9f, 2.1f, 1);  // wrapped to 0.1
  EXPECT_EQ(hat->attachment, hatAttachment);
  Slot::setAttachment(hat, nullptr);
  // The same wrapping window, re-applied, crosses the early key again and restores the hat.
  apply(walk, loaded.skeleton, 1.9f, 2.1f, 1);
  EXPECT_EQ(hat->attachment, hatAttachment);
}

// The arm slot is given slot 0's "body" attachment. The walk's deform targets a different
// attachment, so the slot gets no vertices: a count of 0 and a null array.
TEST(RigAnimation, DeformOfAnotherAttachmentLeavesTheSlotAlone) {
  LoadedSkeleton loaded;
  ASSERT_TRUE(loaded.load(nullptr));
  Slot* arm = loaded.skeleton->slots[1];
  Slot::setAttachment(arm, Skin::getAttachment(loaded.data->defaultSkin, 0, "body"));
  apply(SkeletonData::findAnimation(loaded.data, "walk"), loaded.skeleton, -1, 0.5f);
  EXPECT_EQ(arm->attachmentVerticesCount, 0);
  EXPECT_EQ(arm->attachmentVertices, nullptr);
}

}  // namespace rig_animation_test
