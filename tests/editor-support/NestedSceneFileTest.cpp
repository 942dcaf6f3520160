// Project nodes: .ksb files nested in others, written to disk, loaded with
// their animation paused at frame 0, and the guard against files that nest
// themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsbTestSupport.h"
#include "base/Director.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "platform/TempDir.h"
#include "support/DirectorEnder.h"
#include "support/LoadStateRestorer.h"

namespace nested_scene_file_test {

using editor::timeline::ActionTimeline;
using ksbwriter::TreeNode;

// A project node entry naming `fileName`, placed at (3, 4) with scale 2 and
// one child of its own.
TreeNode projectNode(const std::string& name, const std::string& fileName, float innerActionSpeed) {
  TreeNode project = ksb_test::node("ProjectNode", name);
  ksbwriter::ProjectNodeTable table;
  table.fileName = fileName;
  table.innerActionSpeed = innerActionSpeed;
  project.classTable = ksbwriter::projectNodeTable(table);
  project.options.position = flatbuffers::Position(3, 4);
  project.options.scale = flatbuffers::Scale(2, 2);
  project.children.push_back(ksb_test::node("Node", "own child"));
  return project;
}

// A file whose child "mover" (tag 10) goes from x 7 at frame 0 to 17 at
// frame 10.
std::string animatedFile() {
  TreeNode root = ksb_test::node("Node", "inner root");
  root.children.push_back(ksb_test::node("Node", "mover"));
  root.children.back().options.actionTag = 10;
  ksbwriter::Document document = ksb_test::document(root);
  ksbwriter::Action action;
  action.duration = 10;
  action.speed = 1.0f;
  ksbwriter::Timeline position{"Position", 10, {}};
  position.frames.push_back({0, true, flatbuffers::Position(7, 0), {}});
  position.frames.push_back({10, true, flatbuffers::Position(17, 0), {}});
  action.timelines.push_back(position);
  document.action = action;
  const std::vector<uint8_t> bytes = ksbwriter::write(document);
  return std::string(bytes.begin(), bytes.end());
}

std::string fileWith(const TreeNode& root) {
  const std::vector<uint8_t> bytes = ksbwriter::write(ksb_test::document(root));
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> childNames(const kite::Node* parent) {
  std::vector<std::string> names;
  for (const kite::Node* child : parent->getChildren()) names.push_back(child->getName());
  return names;
}

ActionTimeline* runningTimeline(kite::Node* node) {
  return dynamic_cast<ActionTimeline*>(node->getActionByTag(node->getTag()));
}

class NestedSceneFileTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override { kite::Director::getInstance(); }

  kite::Node* loadOuter(const TreeNode& project) {
    TreeNode root = ksb_test::node("Node", "outer");
    root.children.push_back(project);
    kite::Node* loaded =
        kite::SceneLoader::getInstance()->createNodeWithFlatBuffersFile(files.write("outer.ksb", fileWith(root)));
    EXPECT_NE(loaded, nullptr);
    return loaded != nullptr ? loaded->getChildByName("nested") : nullptr;
  }

  kite::testing_support::TempDir files;

 private:
  // The nested file's timeline is cached under its name.
  kite_test::LoadStateRestorer _loadState;
};

TEST_F(NestedSceneFileTest, TheNestedTimelineRunsOnTheNestedRootPausedAtFrameZero) {
  const std::string inner = files.write("inner.ksb", animatedFile());
  for (float speed : {0.5f, 0.0f}) {
    kite::Node* nested = loadOuter(projectNode("nested", inner, speed));
    ASSERT_NE(nested, nullptr);
    // The project node's own properties over the nested root's, then its
    // own children after the file's.
    EXPECT_EQ(nested->getPosition(), kite::Vec2(3, 4));
    EXPECT_EQ(nested->getScaleX(), 2.0f);
    EXPECT_EQ(childNames(nested), (std::vector<std::string>{"mover", "own child"}));

    ActionTimeline* timeline = runningTimeline(nested);
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_EQ(timeline->getTimeSpeed(), speed);
    kite::Node* mover = nested->getChildByName("mover");
    EXPECT_EQ(mover->getPosition().x, 7.0f);

    // Played: a speed of 0 (no speed stored) stands still.
    timeline->gotoFrameAndPlay(0, 10, false);
    for (int i = 0; i < 4; ++i) timeline->step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(mover->getPosition().x, speed == 0.0f ? 7.0f : 9.0f) << "speed " << speed;
    nested->stopAllActions();
  }
}

TEST_F(NestedSceneFileTest, AMissingFileGivesAnEmptyNodeWithTheProjectNodesOwnProperties) {
  for (const std::string& fileName : {files / "missing.ksb", std::string()}) {
    kite::Node* nested = loadOuter(projectNode("nested", fileName, 1.0f));
    ASSERT_NE(nested, nullptr) << fileName;
    EXPECT_EQ(nested->getPosition(), kite::Vec2(3, 4));
    EXPECT_EQ(nested->getScaleY(), 2.0f);
    EXPECT_EQ(childNames(nested), std::vector<std::string>{"own child"});
    EXPECT_EQ(runningTimeline(nested), nullptr);
  }
}

TEST_F(NestedSceneFileTest, FilesThatNestThemselvesStopAtTheFirstRepeat) {
  // self.ksb holds itself three times; a.ksb holds b.ksb, which holds a.ksb.
  const std::string self = files / "self.ksb";
  TreeNode selfRoot = ksb_test::node("Node", "self root");
  for (int i = 0; i < 3; ++i) selfRoot.children.push_back(projectNode("again", self, 1.0f));
  files.write("self.ksb", fileWith(selfRoot));

  const std::string a = files / "a.ksb";
  const std::string b = files / "b.ksb";
  TreeNode aRoot = ksb_test::node("Node", "a root");
  aRoot.children.push_back(projectNode("b inside a", b, 1.0f));
  files.write("a.ksb", fileWith(aRoot));
  TreeNode bRoot = ksb_test::node("Node", "b root");
  bRoot.children.push_back(projectNode("a inside b", a, 1.0f));
  files.write("b.ksb", fileWith(bRoot));

  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  // Each load says it once, however often the file names itself.
  for (int load = 0; load < 2; ++load) {
    testing::internal::CaptureStdout();
    kite::Node* selfLoaded = loader->createNodeWithFlatBuffersFile(self);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(selfLoaded, nullptr);
    ASSERT_EQ(selfLoaded->getChildrenCount(), 3);
    for (kite::Node* again : selfLoaded->getChildren()) {
      EXPECT_EQ(childNames(again), std::vector<std::string>{"own child"});
      EXPECT_EQ(again->getPosition(), kite::Vec2(3, 4));
    }
    EXPECT_EQ(log, "SceneLoader: \"" + self + "\" nests itself; left empty\n");
  }

  kite::Node* aLoaded = loader->createNodeWithFlatBuffersFile(a);
  ASSERT_NE(aLoaded, nullptr);
  kite::Node* bInside = aLoaded->getChildByName("b inside a");
  ASSERT_NE(bInside, nullptr);
  EXPECT_EQ(childNames(bInside), (std::vector<std::string>{"a inside b", "own child"}));
  EXPECT_EQ(childNames(bInside->getChildByName("a inside b")), std::vector<std::string>{"own child"});

  // Loading b first nests a once, the other way round.
  kite::Node* bLoaded = loader->createNodeWithFlatBuffersFile(b);
  ASSERT_NE(bLoaded, nullptr);
  EXPECT_EQ(childNames(bLoaded->getChildByName("a inside b")), (std::vector<std::string>{"b inside a", "own child"}));
}

}  // namespace nested_scene_file_test
