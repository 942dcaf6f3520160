// A game that runs long: thousands of loads, each of a layout with one
// armature in a folder of its own, as an animation tool exports them (the
// export, its sheet and its picture side by side), then a layout of many
// sprites naming optional pictures that are missing. What that last load
// costs, in search candidates tried, is what it costs in a fresh process:
// nothing an earlier load left makes a later lookup longer. No load's heap
// grows at its peak past about twice what it takes today.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "2d/SheetFixtures.h"
#include "ArmatureWriter.h"
#include "SampleExport.h"
#include "KsbWriter.h"
#include "LoadPeak.h"
#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "platform/PlistIO.h"
#include "platform/TempDir.h"
#include "renderer/GLTestSupport.h"

namespace long_lived_process_honest_test {

namespace aw = armaturewriter;

constexpr int kLoads = 2000;
constexpr int kMissingSprites = 1000;

ksbwriter::TreeNode node(const std::string& className, const std::string& name) {
  ksbwriter::TreeNode result;
  result.className = className;
  result.options.name = name;
  return result;
}

bool writeLayout(const ksbwriter::TreeNode& root, const std::string& path) {
  ksbwriter::Document document;
  document.root = root;
  return ksbwriter::writeFile(document, path);
}

class LongLivedProcessHonestTest : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    kite_test::GLDrawTest::SetUp();
    if (HasFatalFailure()) return;
    searchPaths = kite::FileUtils::getInstance()->getSearchPaths();
    kite::FileUtils::getInstance()->addSearchPath(dir.path());
  }
  void TearDown() override {
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    for (const std::string& path : exports) editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(path);
    // The loader's armature starts nameless, which registers empty data
    // under no file.
    editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo("");
    kite::FileUtils::getInstance()->setSearchPaths(searchPaths);
    kite::SpriteFrameCache::destroyInstance();
    kite_test::GLDrawTest::TearDown();
  }

  // Armature `name` of one bone showing one frame of its sheet, in folder
  // `name`/, and a layout naming it; returns the layout's path.
  std::string writeArmatureLayout(const std::string& name) {
    const std::string folder = name + "/";
    sheet_fixtures::Canvas canvas(4, 4);
    canvas.set(1, 1);
    dir.write(folder + name + ".png", canvas.png());
    kite::ValueMap frames;
    frames[name + "body.png"] = sheet_fixtures::frameDict(0, {0, 0, 4, 4, false, 0, 0, 4, 4, {}});
    std::string sheet;
    EXPECT_TRUE(kite::PlistIO::write(kite::Value(sheet_fixtures::sheet(frames, sheet_fixtures::metadata(0))), sheet));
    dir.write(folder + name + ".plist", sheet);
    const aw::Export data = aw::oneBoneExport(name, name + "body.png");
    std::string json, error;
    EXPECT_TRUE(aw::ArmatureWriter::writeJson(data, &json, &error)) << error;
    exports.push_back(dir.write(folder + name + ".ExportJson", json));

    ksbwriter::TreeNode root = node("Node", "level");
    ksbwriter::TreeNode child = node("ArmatureNode", name);
    ksbwriter::ArmatureNodeTable table;
    table.path = folder + name + ".ExportJson";
    child.classTable = ksbwriter::armatureNodeTable(table);
    root.children.push_back(child);
    const std::string layout = dir / (name + ".ksb");
    EXPECT_TRUE(writeLayout(root, layout));
    return layout;
  }

  // Loads a layout and drops it, as a game does going to its next level;
  // false when it was refused. The most any load's heap grew at its peak
  // is kept in highestPeak.
  bool loadAndDrop(const std::string& layout) {
    const honest::LoadPeak peak;
    kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(layout);
    highestPeak = std::max(highestPeak, peak.bytes());
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return loaded != nullptr;
  }

  // The search candidates the sprites' layout tries.
  uint64_t candidatesToLoad(const std::string& layout) {
    kite::FileUtils* files = kite::FileUtils::getInstance();
    const uint64_t before = files->candidatesTried();
    EXPECT_TRUE(loadAndDrop(layout));
    return files->candidatesTried() - before;
  }

  kite::testing_support::TempDir dir;
  std::vector<std::string> searchPaths;
  std::vector<std::string> exports;
  uint64_t highestPeak = 0;
};

TEST_F(LongLivedProcessHonestTest, AMissingNameCostsAfterThousandsOfLoadsWhatItCostsFresh) {
  ksbwriter::TreeNode sprites = node("Node", "optional");
  for (int i = 0; i < kMissingSprites; ++i) {
    ksbwriter::TreeNode sprite = node("Sprite", "s" + std::to_string(i));
    ksbwriter::SpriteTable table;
    table.fileNameData = ksbwriter::Resource{"optional/decal" + std::to_string(i) + ".png", "", 0};
    sprite.classTable = ksbwriter::spriteTable(table);
    sprites.children.push_back(sprite);
  }
  const std::string missing = dir / "optional.ksb";
  ASSERT_TRUE(writeLayout(sprites, missing));
  std::vector<std::string> layouts;
  for (int i = 0; i < kLoads; ++i) layouts.push_back(writeArmatureLayout("A" + std::to_string(i)));

  testing::internal::CaptureStdout();
  const uint64_t fresh = candidatesToLoad(missing);
  int loaded = 0;
  for (const std::string& layout : layouts) loaded += loadAndDrop(layout) ? 1 : 0;
  const uint64_t after = candidatesToLoad(missing);
  const std::string logged = testing::internal::GetCapturedStdout();

  EXPECT_EQ(loaded, kLoads);
  EXPECT_EQ(logged.find("refused"), std::string::npos) << logged.substr(0, 2000);
  EXPECT_GT(fresh, 0u);
  // Never dearer than fresh: a fresh process reads its folders a bounded
  // step a lookup, stat'ing candidates meanwhile, so it may cost more.
  EXPECT_LE(after, fresh);
  honest::expectPeakWithin(highestPeak, 58, "the highest load");
}

}  // namespace long_lived_process_honest_test
