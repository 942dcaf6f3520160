// The skeleton animation node: starting animations by name, advancing only
// while on stage, and the listeners of the node and of single entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "editor-support/rig/AnimationState.h"
#include "editor-support/rig/Bone.h"
#include "editor-support/rig/RigRenderTestSupport.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace skeleton_animation_test {

using rig::SkeletonAnimation;
using rig::TrackEntry;

// Fixture that loads the pose skeleton into a node. Every node-level start, end and complete
// callback is appended to heard as text, in the order it is heard. The DirectorEnder is declared
// first, so it is built before the other members and destroyed after them.
class SkeletonAnimationTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    // Without a GL context the test stops here, before anything is loaded.
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    node = SkeletonAnimation::createWithFile(rig_render_test_support::poseSkeleton(),
                                             rig_render_test_support::poseAtlas());
    ASSERT_NE(node, nullptr);
    node->setStartListener([this](int track) { heard.push_back("start " + std::to_string(track)); });
    node->setEndListener([this](int track) { heard.push_back("end " + std::to_string(track)); });
    node->setCompleteListener([this](int track, int loops) {
      heard.push_back("complete " + std::to_string(track) + " " + std::to_string(loops));
    });
  }
  // Clearing the current autorelease pool after each test releases whatever was autoreleased
  // during it.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // The root's world X changes only when an update poses the skeleton, so it shows whether an
  // update reached the node.
  float rootX() const { return node->getSkeleton()->root->worldX; }

  SkeletonAnimation* node = nullptr;
  std::vector<std::string> heard;

 private:
  // The skeleton's page texture is cached.
  kite_test::LoadStateRestorer _loadState;
};

// Lookup is case-sensitive, so "Move" fails like an unknown or empty name. Each failure returns
// none and prints exactly one line, and the entry that was playing stays current on track 0.
TEST_F(SkeletonAnimationTest, UnknownNameIsLoggedAndTheTrackKeepsPlaying) {
  TrackEntry* playing = node->setAnimation(0, "move", true);
  ASSERT_NE(playing, nullptr);
  for (const char* name : {"Move", "walk", ""}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(node->setAnimation(0, name, false), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "Rig: Animation not found: " + std::string(name) + "\n");
  }
  EXPECT_EQ(rig::AnimationState::getCurrent(node->getState(), 0), playing);
}

// Scheduler updates reach the node only between onEnter and onExit. The animation moves root
// linearly: after 0.5 s it is at 4. With a time scale of 2, a 0.25 s update advances 0.5 s, taking
// time to 1 and root to 8. Flipping X negates the root's world X from the next update on, even one
// of zero length.
TEST_F(SkeletonAnimationTest, UpdateAdvancesAppliesAndPosesOnlyWhileOnStage) {
  kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
  TrackEntry* entry = node->setAnimation(0, "move", false);
  scheduler->update(0.5f);
  EXPECT_EQ(node->getSkeleton()->time, 0) << "not on stage";
  EXPECT_EQ(rootX(), 0);

  node->onEnter();
  scheduler->update(0.5f);
  EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.5f);
  EXPECT_FLOAT_EQ(entry->time, 0.5f);
  EXPECT_FLOAT_EQ(rootX(), 4) << "applied and posed in the same update";

  node->setTimeScale(2);
  scheduler->update(0.25f);
  EXPECT_FLOAT_EQ(node->getSkeleton()->time, 1);
  EXPECT_FLOAT_EQ(rootX(), 8);

  node->getSkeleton()->flipX = 1;
  node->update(0);
  EXPECT_FLOAT_EQ(rootX(), -8) << "flipped on the next update";

  node->onExit();
  scheduler->update(0.5f);
  EXPECT_FLOAT_EQ(node->getSkeleton()->time, 1) << "left the stage";
}

// The deltas 0.5, 0.4 and 0.1 add up to the 1 s length in the third frame. That is the only frame
// that hears a completion; the fourth frame runs past the end and reports nothing. Only the first
// thing heard in each frame is checked.
TEST_F(SkeletonAnimationTest, CompleteIsHeardOnceInTheFrameThatReachesTheEnd) {
  node->setAnimation(0, "move", false);
  std::vector<std::string> completions;
  for (float delta : {0.5f, 0.4f, 0.1f, 0.5f}) {
    heard.clear();
    node->update(delta);
    completions.push_back(heard.empty() || heard[0] != "complete 0 1" ? "-" : heard[0]);
  }
  EXPECT_EQ(completions, (std::vector<std::string>{"-", "-", "complete 0 1", "-"}));
}

// Setting the looping animation again replaces the current entry, so each replacement ends the
// previous entry and starts a new one from time 0. No completion is heard because 0.25 s never
// reaches the 1 s end.
TEST_F(SkeletonAnimationTest, SettingALoopEveryFrameRestartsIt) {
  for (int frame = 0; frame < 3; ++frame) {
    TrackEntry* entry = node->setAnimation(0, "move", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->time, 0);
    node->update(0.25f);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"start 0", "end 0", "start 0", "end 0", "start 0"}));
}

// Asking twice for the same entry's listeners gives the same record. For each event, the entry's
// own listener runs before the node's. The second setAnimation ends the first entry, which reports
// through both. The new entry has no entry listeners, so only the node hears its start and
// completion.
TEST_F(SkeletonAnimationTest, EntryListenersHearTheirOwnEntryBeforeTheNode) {
  TrackEntry* first = node->setAnimation(0, "move", false);
  rig::TrackEntryListeners* listeners = node->getListenersForEntry(first);
  EXPECT_EQ(node->getListenersForEntry(first), listeners);
  listeners->completeListener = [this](int track, int loops) {
    heard.push_back("entry complete " + std::to_string(track) + " " + std::to_string(loops));
  };
  listeners->endListener = [this](int track) { heard.push_back("entry end " + std::to_string(track)); };
  heard.clear();
  node->update(1);
  node->setAnimation(0, "move", false);  // ends the first entry; its record goes with it
  node->update(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"entry complete 0 1", "complete 0 1", "entry end 0", "end 0", "start 0",
                                             "complete 0 1"}));
}

}  // namespace skeleton_animation_test
