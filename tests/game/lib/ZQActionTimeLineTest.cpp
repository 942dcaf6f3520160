// Timelines built straight from .ksb files: what a readable file gives, what
// a missing or damaged one gives, and showing or hiding the children of the
// node the timeline runs on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsbWriter.h"
#include "ZQActionTimeLine.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimelineCache.h"
#include "editor-support/timeline/Timeline.h"
#include "platform/OversizeFile.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace zq_action_timeline_test {

using editor::timeline::Timeline;

// Action tag shared by the "mover" node and both timelines in the document, so the timelines drive
// that child; every copied timeline is checked for this tag.
constexpr int kChildTag = 7;

// Builds a tree node with only a name and an action tag set, and every other option left at its
// default.
ksbwriter::TreeNode namedNode(const std::string& name, int actionTag) {
  ksbwriter::TreeNode node;
  node.options.name = name;
  node.options.actionTag = actionTag;
  return node;
}

// A root with two children, the first animated: it moves from (0, 0) to
// (60, 30) over frames 0..60 and hides at frame 40. Two named ranges.
ksbwriter::Document twoRangeDocument() {
  ksbwriter::Document document;
  ksbwriter::TreeNode root = namedNode("root", 1);
  root.children = {namedNode("mover", kChildTag), namedNode("still", 8)};
  document.root = root;
  ksbwriter::Action action;
  action.duration = 60;
  // Read back by getTimeSpeed, so the half-speed value shows the speed comes from the file.
  action.speed = 0.5f;
  // At frame 30 the two Position frames give the halfway point: 30/60 of (60, 30) is (30, 15), as
  // checked after gotoFrameAndPause(30).
  action.timelines = {
      {"Position",
       kChildTag,
       {{0, true, flatbuffers::Position(0, 0), {}}, {60, true, flatbuffers::Position(60, 30), {}}}},
      {"VisibleForFrame", kChildTag, {{0, false, true, {}}, {40, false, false, {}}}},
  };
  document.action = action;
  // Each range is a name with its start and end frame; "walk" ends at 60, the action's duration.
  document.animations = {{"idle", 0, 20}, {"walk", 21, 60}};
  return document;
}

// Turns the writer's byte vector into a string, the form that dir.write takes.
std::string bytesOf(const ksbwriter::Document& document) {
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  return std::string(bytes.begin(), bytes.end());
}

class ZQActionTimeLineTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  // Clears the current autorelease pool so objects made with create() in one test are released
  // before the next. Members are destroyed after this in reverse order, so the temp dir goes last.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // The file's timeline is cached under its path.
  kite_test::LoadStateRestorer loadState;
  // Scratch directory; write() returns the full path of each file the tests put there.
  kite::testing_support::TempDir dir;
};

TEST_F(ZQActionTimeLineTest, ReadsDurationSpeedRangesAndClonesTheFileTimelines) {
  const std::string path = dir.write("go.ksb", bytesOf(twoRangeDocument()));

  // Ownership stays with the autorelease pool; TearDown drains it.
  ZQActionTimeLine* timeline = ZQActionTimeLine::createForFile(path);
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->getDuration(), 60);
  EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 0.5f);
  const struct {
    const char* name;
    int start, end;
  } ranges[] = {{"idle", 0, 20}, {"walk", 21, 60}};
  for (const auto& range : ranges) {
    // Asserted rather than expected, so getAnimationInfo is never asked for a name that is absent.
    ASSERT_TRUE(timeline->isAnimationInfoExists(range.name)) << range.name;
    EXPECT_EQ(timeline->getAnimationInfo(range.name).startIndex, range.start) << range.name;
    EXPECT_EQ(timeline->getAnimationInfo(range.name).endIndex, range.end) << range.name;
  }

  // The file's two timelines, in order, as copies: the cached action keeps
  // its own.
  ASSERT_EQ(timeline->getTimelines().size(), 2u);
  // Asking the cache for the same path returns the action already loaded for the file, which the
  // copies are compared against.
  editor::timeline::ActionTimeline* cached =
      editor::timeline::ActionTimelineCache::getInstance()->loadAnimationActionWithFlatBuffersFile(path);
  ASSERT_NE(cached, nullptr);
  ASSERT_EQ(cached->getTimelines().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    Timeline* mine = timeline->getTimelines().at(i);
    Timeline* theirs = cached->getTimelines().at(i);
    // Distinct pointers show the timeline holds copies, not the cached objects.
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine->getActionTag(), kChildTag);
    EXPECT_EQ(mine->getFrames().size(), theirs->getFrames().size());
    // Guards against reading frame 0 of an empty list.
    if (!mine->getFrames().empty()) {
      // The frames differ too, so the copy goes down to the frames and is not shared with the
      // cache.
      EXPECT_NE(mine->getFrames().at(0), theirs->getFrames().at(0));
    }
  }

  // Run on the node tree of the same file, the copies drive its child.
  kite::Node* root = kite::SceneLoader::getInstance()->createNode(path);
  ASSERT_NE(root, nullptr);
  kite::Node* mover = root->getChildByName("mover");
  ASSERT_NE(mover, nullptr);
  // Running the action makes root its target; the copied timelines find "mover" under it by action
  // tag.
  root->runAction(timeline);
  timeline->gotoFrameAndPause(30);
  EXPECT_FLOAT_EQ(mover->getPosition().x, 30);
  EXPECT_FLOAT_EQ(mover->getPosition().y, 15);
  // Playing the "walk" range without looping moves the start and end frames to that range's 21 and
  // 60.
  timeline->play("walk", false);
  EXPECT_EQ(timeline->getStartFrame(), 21);
  EXPECT_EQ(timeline->getEndFrame(), 60);
  // Detaches the action from root before TearDown drains the pool.
  root->stopAllActions();
}

TEST_F(ZQActionTimeLineTest, UnreadableFileGivesAnEmptyTimelineAndALogLine) {
  const std::string valid = bytesOf(twoRangeDocument());
  std::string flipped = valid;
  flipped.replace(0, 4, "\xff\xff\xff\x7f");  // the root offset now points outside
  const struct {
    const char* what;
    const char* name;
    std::string bytes;
  } cases[] = {
      {"missing", nullptr, ""},
      {"empty", "empty.ksb", ""},
      {"truncated", "truncated.ksb", valid.substr(0, 12)},
      {"bad root offset", "flipped.ksb", flipped},
      {"not a .ksb", "text.ksb", "this is plain text, not a flat buffer"},
  };
  for (const auto& c : cases) {
    // A case with no name writes no file, so its path points at a file that is not in the
    // directory.
    const std::string path = c.name != nullptr ? dir.write(c.name, c.bytes) : dir / "absent.ksb";
    // The failure is reported on standard output, so it is captured around the call.
    testing::internal::CaptureStdout();
    ZQActionTimeLine* timeline = ZQActionTimeLine::createForFile(path);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Every failing case still returns an object, only an empty one.
    ASSERT_NE(timeline, nullptr) << c.what;
    EXPECT_EQ(timeline->getDuration(), 0) << c.what;
    EXPECT_TRUE(timeline->getTimelines().empty()) << c.what;
    EXPECT_FALSE(timeline->isAnimationInfoExists("idle")) << c.what;
    // The same log line is expected in every case, whether the file is absent or present but
    // unreadable.
    EXPECT_NE(printed.find("ZQLib/ZQActionTimeLine:25: createForFile: assertion "
                           "\"FileUtils::getInstance()->isFileExist(fullPath)\""),
              std::string::npos)
        << c.what << ": " << printed;
  }
}

TEST_F(ZQActionTimeLineTest, FilesAboveTheSceneLimitAreRefusedUnread) {
  // The file opens with a timeline of 60 frames that a reader would find.
  kite::testing_support::expectOversizeFileRefused(
      dir, "huge.ksb", 64 * kite::testing_support::kMiB,
      [](const std::string& path) {
        // True only when a timeline comes back and it has no duration, meaning the file's 60-frame
        // action was not read.
        ZQActionTimeLine* timeline = ZQActionTimeLine::createForFile(path);
        return timeline != nullptr && timeline->getDuration() == 0;
      },
      bytesOf(twoRangeDocument()));
}

TEST_F(ZQActionTimeLineTest, SetTargetChildrenVisibleReachesEveryChildOfTheTarget) {
  const std::string path = dir.write("go.ksb", bytesOf(twoRangeDocument()));
  ZQActionTimeLine* timeline = ZQActionTimeLine::createForFile(path);
  ASSERT_NE(timeline, nullptr);
  // With no target yet, the call has no children to change and must leave everything as it is.
  timeline->setTargetChildrenVisible(false);  // not run yet: nothing to reach

  kite::Node* root = kite::SceneLoader::getInstance()->createNode(path);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->getChildrenCount(), 2);
  root->runAction(timeline);
  // Only the target's children change; the target itself stays visible.
  timeline->setTargetChildrenVisible(false);
  for (kite::Node* child : root->getChildren()) EXPECT_FALSE(child->isVisible()) << child->getName();
  EXPECT_TRUE(root->isVisible());
  timeline->setTargetChildrenVisible(true);
  for (kite::Node* child : root->getChildren()) EXPECT_TRUE(child->isVisible()) << child->getName();
  root->stopAllActions();

  // A target without children: nothing changes.
  kite::Node* bare = kite::Node::create();
  // A second timeline from the same path, since the first is now held by root's action.
  ZQActionTimeLine* other = ZQActionTimeLine::createForFile(path);
  ASSERT_NE(other, nullptr);
  bare->runAction(other);
  other->setTargetChildrenVisible(false);
  EXPECT_EQ(bare->getChildrenCount(), 0);
  EXPECT_TRUE(bare->isVisible());
  bare->stopAllActions();
}

}  // namespace zq_action_timeline_test
