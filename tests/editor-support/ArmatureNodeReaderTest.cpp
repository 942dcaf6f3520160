// The armature node reader: armature names from stored paths, export files
// loaded through .ksb files with autoplay and loop, the search path each
// load adds (once, never for a path that leaves the resource folders, and
// only so many a load, taken back when the load is refused), and its XML
// conversion.
#include "editor-support/ArmatureNodeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "2d/Sprite.h"
#include "ArmatureWriter.h"
#include "SampleExport.h"
#include "KsbTestSupport.h"
#include "WidgetReaderTestSupport.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "editor-support/armature/Bone.h"
#include "editor-support/armature/FrameData.h"
#include "editor-support/armature/MovementData.h"
#include "base/LoadAllowance.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

namespace armature_node_reader_test {

namespace aw = armaturewriter;

// An armature "Hero" of two bones with a looping movement "walk" of 5 frames.
std::string heroExport() {
  aw::Export data;
  aw::Armature armature;
  armature.name = "Hero";
  aw::Bone body;
  body.name = "body";
  aw::Bone arm;
  arm.name = "arm";
  arm.parent = "body";
  armature.bones = {body, arm};
  data.armatures = {armature};
  aw::Movement walk;
  walk.name = "walk";
  walk.duration = 5;
  walk.durationTween = 5;
  walk.loop = true;
  aw::MovementBone track;
  track.name = "body";
  track.frames.resize(2);
  // body has two key frames, frame 0 at the default x and frame 4 at x 40, which is the tween the
  // playback test samples.
  track.frames[1].frameIndex = 4;
  track.frames[1].x = 40;
  walk.bones = {track};
  aw::Animation animation;
  animation.name = "Hero";
  animation.movements = {walk};
  data.animations = {animation};
  std::string out, error;
  // A failed write records a test failure but still returns what was written.
  EXPECT_TRUE(aw::ArmatureWriter::writeJson(data, &out, &error)) << error;
  return out;
}

class ArmatureNodeReaderTest : public widget_reader_test::WidgetReaderFixture {
 protected:
  void SetUp() override {
    WidgetReaderFixture::SetUp();
    if (HasFatalFailure()) return;
    // The search paths are saved before the temp folder is added, so TearDown can restore the list
    // after loads add their own entries.
    savedSearchPaths = kite::FileUtils::getInstance()->getSearchPaths();
    kite::FileUtils::getInstance()->addSearchPath(dir.path());
    heroPath = dir.write("Armatures/Hero/Hero.ExportJson", heroExport());
  }
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(heroPath);
    // Armature data stays registered in the shared manager per export file, so each test removes
    // what it loaded.
    for (const std::string& path : exports) editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(path);
    // The loader's armature starts nameless, which registers empty data
    // under no file.
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("");
    kite::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
    WidgetReaderFixture::TearDown();
  }

  // The armature a .ksb file with one armature node gives.
  editor::Armature* loadNode(const ksbwriter::ArmatureNodeTable& table) {
    ksbwriter::TreeNode node = ksb_test::node("ArmatureNode", "hero");
    node.options.position = flatbuffers::Position(30, 40);
    node.classTable = ksbwriter::armatureNodeTable(table);
    // Numbered by files, so every call in a test writes its own .ksb file.
    const std::string file = dir / ("node" + std::to_string(++files) + ".ksb");
    EXPECT_TRUE(ksbwriter::writeFile(ksb_test::document(node), file));
    kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(file);
    // dynamic_cast gives null for anything that is not an Armature, and the check below turns that
    // into a failure.
    auto* armature = dynamic_cast<editor::Armature*>(loaded);
    EXPECT_NE(armature, nullptr);
    return armature;
  }

  editor::Armature* loadHero(const std::string& storedPath, bool isAutoPlay = true, bool isLoop = true) {
    ksbwriter::ArmatureNodeTable table;
    table.path = storedPath;
    table.currentAnimationName = "walk";
    table.isAutoPlay = isAutoPlay;
    table.isLoop = isLoop;
    return loadNode(table);
  }

  static int searchPathCount(const std::string& entry) {
    const std::vector<std::string>& paths = kite::FileUtils::getInstance()->getSearchPaths();
    // Counts exact matches, so an entry added twice would count as 2.
    return static_cast<int>(std::count(paths.begin(), paths.end(), entry));
  }

  std::vector<std::string> savedSearchPaths;
  std::string heroPath;
  // Exports written by a test, besides the hero's.
  std::vector<std::string> exports;
  int files = 0;
};

TEST(ArmatureNodeReaderNames, TheNameIsTheLastComponentWithoutItsExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"Armatures/Hero/Hero.ExportJson", "Hero"},
      {"Armatures\\Box.ksb", "Box"},
      {"Armatures/Box", "Box"},
      {"arm.v2/Box", "Box"},
      {"arm\\v.2/Box.json", "Box"},
      {"Box.xml", "Box"},
      {"", ""},
  };
  // Both slash kinds split the components, and a dot in a folder name is not taken as an
  // extension: "arm.v2/Box" gives "Box". An empty path gives an empty name.
  for (const auto& c : cases) EXPECT_EQ(ArmatureNodeReader::armatureNameOf(c.path), c.name) << c.path;
}

TEST_F(ArmatureNodeReaderTest, LoadsTheExportAndPlaysWithTheNodePartApplied) {
  editor::Armature* armature = loadHero("Armatures/Hero/Hero.ExportJson");
  ASSERT_NE(armature, nullptr);
  ASSERT_NE(armature->getArmatureData(), nullptr);
  EXPECT_EQ(armature->getArmatureData()->name, "Hero");
  EXPECT_EQ(armature->getBoneDic().size(), 2);
  // The name and the position come from the node part of the .ksb, not from the export.
  EXPECT_EQ(armature->getName(), "hero");
  EXPECT_EQ(armature->getPosition(), kite::Vec2(30, 40));
  editor::ArmatureAnimation* animation = armature->getAnimation();
  EXPECT_EQ(animation->getCurrentMovementID(), "walk");
  EXPECT_TRUE(animation->isPlaying());
  // Two of five frames: 0.4 of the way from key frame 0 to key frame 4.
  armature->update(2.0f / 60.0f);
  EXPECT_FLOAT_EQ(armature->getBone("body")->getTweenData()->x, 16);
}

TEST_F(ArmatureNodeReaderTest, AutoplayAndLoop) {
  const struct {
    const char* what;
    bool isAutoPlay, isLoop;
    bool pausedAtStart, completeLater;
  } cases[] = {
      {"plays in a loop", true, true, false, false},
      {"plays once", true, false, false, true},
      {"paused on the first frame", false, true, true, false},
      {"paused on the first frame whatever the loop", false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    editor::Armature* armature = loadHero("Armatures/Hero/Hero.ExportJson", c.isAutoPlay, c.isLoop);
    ASSERT_NE(armature, nullptr);
    editor::ArmatureAnimation* animation = armature->getAnimation();
    EXPECT_EQ(animation->getCurrentMovementID(), "walk");
    EXPECT_EQ(animation->isPause(), c.pausedAtStart);
    EXPECT_FLOAT_EQ(animation->getCurrentPercent(), 0.0f);
    // Twelve frames are more than the five-frame movement, so a movement played once completes
    // while a looping one does not.
    for (int i = 0; i < 12; ++i) armature->update(1.0f / 60.0f);
    EXPECT_EQ(animation->isComplete(), c.completeLater);
    if (c.pausedAtStart) {
      // A paused armature has not moved body away from key frame 0's x.
      EXPECT_FLOAT_EQ(armature->getBone("body")->getTweenData()->x, 0);
    }
  }
}

TEST_F(ArmatureNodeReaderTest, TheFoldersDirectoryIsSearchedOnce) {
  // The folder of the export inside the temp dir is the search path a load adds.
  const std::string entry = dir.path() + "Armatures/Hero/";
  ASSERT_EQ(searchPathCount(entry), 0);
  loadHero("Armatures/Hero/Hero.ExportJson");
  // The second load finds the entry already present and adds no copy.
  loadHero("Armatures/Hero/Hero.ExportJson");
  EXPECT_EQ(searchPathCount(entry), 1);
}

// Each armature's folder is searched and its sheet found; a load may add
// only so many search paths, since they outlive it and every later lookup
// that misses walks them all: past the budget the load is refused with one
// line and the folders it added are taken back.
TEST_F(ArmatureNodeReaderTest, ArmaturesInFoldersOfTheirOwnAreSearchedWithinTheLoadsBudget) {
  constexpr int kFolders = 50;
  const std::vector<std::string> before = kite::FileUtils::getInstance()->getSearchPaths();
  ksbwriter::TreeNode root = ksb_test::node("Node", "root");
  for (int i = 0; i < kFolders; ++i) {
    const std::string name = "A" + std::to_string(i);
    const std::string folder = "Armatures/" + name + "/";
    // A sheet of one frame, its side telling the folders apart.
    const int side = 1 + i;
    // Each sheet's side is 1 + i, so the texture width found later shows which folder's sheet was
    // used.
    dir.write(folder + name + ".png", widget_reader_test::solidPng(side, side, kite::Color4B(255, 0, 0, 255)));
    kite::ValueMap frames;
    frames[name + "part.png"] = sheet_fixtures::frameDict(
        0, {0, 0, float(side), float(side), false, 0, 0, side, side, {}});
    sheet_fixtures::writePlist(dir, folder + name + ".plist",
                               sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0)));
    const aw::Export data = aw::oneBoneExport(name, name + "part.png");
    std::string json, error;
    ASSERT_TRUE(aw::ArmatureWriter::writeJson(data, &json, &error)) << error;
    // Kept in exports so TearDown removes each armature's registered data.
    exports.push_back(dir.write(folder + name + ".ExportJson", json));

    ksbwriter::TreeNode child = ksb_test::node("ArmatureNode", name);
    ksbwriter::ArmatureNodeTable table;
    table.path = folder + name + ".ExportJson";
    child.classTable = ksbwriter::armatureNodeTable(table);
    root.children.push_back(child);
  }
  const std::string file = dir / "folders.ksb";
  ASSERT_TRUE(ksbwriter::writeFile(ksb_test::document(root), file));

  // A budget of 49 for 50 folders makes the last folder one path too many.
  kite::LoadAllowance::setBudget(kite::LoadAllowance::Kind::SEARCH_PATHS, kFolders - 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(kite::SceneLoader::getInstance()->createNode(file), nullptr);
  const std::string logged = testing::internal::GetCapturedStdout();
  // The limits are reset straight after the refused load, so the second load and later tests run
  // with the default budget.
  kite::LoadAllowance::resetLimits();
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_NE(logged.find("search paths"), std::string::npos) << logged;
  // The refused load took back every folder it had added, so the search paths equal the list
  // before it.
  EXPECT_EQ(kite::FileUtils::getInstance()->getSearchPaths(), before);

  kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(file);
  ASSERT_NE(loaded, nullptr);
  // With the default budget each of the 50 folders adds exactly one path.
  EXPECT_EQ(kite::FileUtils::getInstance()->getSearchPaths().size(), before.size() + kFolders);
  ASSERT_EQ(loaded->getChildrenCount(), kFolders);
  for (int i = 0; i < kFolders; ++i) {
    const std::string name = "A" + std::to_string(i);
    SCOPED_TRACE(name);
    auto* armature = dynamic_cast<editor::Armature*>(loaded->getChildByName(name));
    ASSERT_NE(armature, nullptr);
    editor::Bone* body = armature->getBone("body");
    ASSERT_NE(body, nullptr);
    // No movement shows it: the test does.
    body->changeDisplayWithIndex(0, true);
    auto* skin = dynamic_cast<kite::Sprite*>(body->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->getTexture(), nullptr);
    // The width equals the side written for this armature's folder, so the sheet was found through
    // its own search path.
    EXPECT_EQ(skin->getTexture()->getPixelsWide(), 1 + i);
  }
}

TEST_F(ArmatureNodeReaderTest, PathsLeavingTheResourceFoldersLoadWithoutASearchPath) {
  // Writes a file into Elsewhere so the folder that the ".." path passes through exists.
  dir.write("Elsewhere/readme.txt", "");
  const std::vector<std::string> before = kite::FileUtils::getInstance()->getSearchPaths();
  for (const std::string& stored : {heroPath, std::string("Elsewhere/../Armatures/Hero/Hero.ExportJson")}) {
    SCOPED_TRACE(stored);
    editor::Armature* armature = loadHero(stored);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic().size(), 2);
    // Neither stored path adds a search path, even though both load the hero's two bones.
    EXPECT_EQ(kite::FileUtils::getInstance()->getSearchPaths(), before);
  }
}

TEST_F(ArmatureNodeReaderTest, AMissingFileOrPartLeavesAnEmptyArmature) {
  ksbwriter::ArmatureNodeTable missingFile;
  missingFile.path = "Armatures/None/None.ExportJson";
  ksbwriter::ArmatureNodeTable noFileData;
  noFileData.withFileData = false;
  ksbwriter::ArmatureNodeTable noPath;
  noPath.path.reset();
  ksbwriter::ArmatureNodeTable noName;
  noName.path = "Armatures/Hero/Hero.ExportJson";
  noName.currentAnimationName.reset();
  // A missing export, a table without file data and a table without a path each give an armature
  // with no bones that still carries the node's name.
  for (const auto* table : {&missingFile, &noFileData, &noPath}) {
    editor::Armature* armature = loadNode(*table);
    ASSERT_NE(armature, nullptr);
    EXPECT_TRUE(armature->getBoneDic().empty());
    EXPECT_EQ(armature->getName(), "hero");
  }
  editor::Armature* armature = loadNode(noName);
  ASSERT_NE(armature, nullptr);
  EXPECT_EQ(armature->getBoneDic().size(), 2);
  // Without an animation name the bones still load, but no movement is chosen.
  EXPECT_EQ(armature->getAnimation()->getMovementData(), nullptr);
}

TEST_F(ArmatureNodeReaderTest, XmlStoresBooleansOnlyWhenFalse) {
  using Options = flatbuffers::ArmatureNodeOptions;
  const struct {
    const char* attributes;
    std::string isLoop, isAutoPlay;
  } cases[] = {
      {R"(IsLoop="True" IsAutoPlay="True")", "absent", "absent"},
      {R"(IsLoop="true" IsAutoPlay="True")", "0", "absent"},
      {R"(IsAutoPlay="1")", "0", "0"},
  };
  // Only the exact text "True" leaves a field unstored at its default. Lowercase "true", "1" and a
  // missing attribute are all stored as 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    const widget_reader_test::ConvertedXml xml(
        "ArmatureNodeReader", std::string("<AbstractNodeData Name=\"a\" CurrentAnimationName=\"run\" ") +
                                  c.attributes +
                                  "><FileData Type=\"Normal\" Path=\"old.json\"/><FileData Path=\"arm/Hero.ksb\"/>"
                                  "</AbstractNodeData>");
    const Options* options = xml.as<Options>();
    EXPECT_EQ(widget_reader_test::storedField(options, Options::VT_ISLOOP, options->isLoop()), c.isLoop);
    EXPECT_EQ(widget_reader_test::storedField(options, Options::VT_ISAUTOPLAY, options->isAutoPlay()), c.isAutoPlay);
    EXPECT_EQ(editor::ksb::str(options->currentAnimationName()), "run");
    ASSERT_NE(options->fileData(), nullptr);
    EXPECT_EQ(editor::ksb::str(options->fileData()->path()), "arm/Hero.ksb");
    // Of the two FileData elements, the one stored is the second: its path, with a type of 0.
    EXPECT_EQ(options->fileData()->type(), 0);
    ASSERT_NE(options->nodeOptions(), nullptr);
    EXPECT_EQ(editor::ksb::str(options->nodeOptions()->name()), "a");
  }
}

}  // namespace armature_node_reader_test
