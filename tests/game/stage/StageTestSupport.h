#pragma once
// A generated stage for the controller's tests: a data file with a main
// level and its child levels, map layouts made with the .ksb writer, level
// files written as property lists, all under scratch folders, and a
// director with a 1280 × 720 design size on the shared GL context.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KsbWriter.h"
#include "game/GameTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Value.h"
#include "platform/FileUtils.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/GLTestSupport.h"
#include "support/LoadStateRestorer.h"

namespace stage_test_support {

namespace layout = data_file_layout;
using game_test_support::DataFileBytes;

// A map layout: a root node holding a panel of the given size named `panel`.
inline bool writeMap(const std::string& path, float width, float height, const std::string& panel = "Panel_1") {
  ksbwriter::TreeNode root;
  root.className = "Node";
  root.options.name = "root";
  ksbwriter::TreeNode map;
  map.className = "Layout";
  map.options.name = panel;
  map.options.size = flatbuffers::SizeData(width, height);
  map.options.touchEnabled = true;
  map.classTable = ksbwriter::panelTable(ksbwriter::PanelTable());
  root.children.push_back(map);
  ksbwriter::Document document;
  document.root = root;
  return ksbwriter::writeFile(document, path);
}

// One entity of a level file.
inline kite::Value levelEntity(const std::string& className, float x, float y, kite::ValueMap more = {}) {
  more["className"] = className;
  more["x"] = x;
  more["y"] = y;
  return kite::Value(more);
}

inline bool writeLevelFile(const std::string& path, const std::vector<kite::Value>& entities) {
  kite::ValueMap root;
  root["EntityList"] = kite::Value(kite::ValueVector(entities.begin(), entities.end()));
  return kite::FileUtils::getInstance()->writeToFile(root, path);
}

// A record of the level table.
struct LevelRecord {
  LevelRecord(int parent = -1, int area = 0, int state = 0, int timeLimit = 0, std::string mapFile = "",
              std::string levelFile = "", int baseScore = 0)
      : parent(parent), area(area), state(state), timeLimit(timeLimit), mapFile(std::move(mapFile)),
        levelFile(std::move(levelFile)), baseScore(baseScore) {}
  int parent;
  int area;
  int state;
  int timeLimit;
  std::string mapFile;
  std::string levelFile;
  int baseScore;
};

// The catalogue, a hero with 100 hit points, and the level records 0..;
// the rest of the 96 belong to no level.
inline std::string dataFileWith(const std::vector<LevelRecord>& levels) {
  DataFileBytes file;
  file.withCatalogue();
  file.putI32(layout::kHeroRegion.offset + layout::hero::kHp, 100);
  file.putI32(layout::kHeroRegion.offset + layout::hero::kMaxHp, 100);
  for (size_t i = 0; i < layout::kLevelRegion.count; ++i) {
    const size_t at = DataFileBytes::record(layout::kLevelRegion, i);
    LevelRecord level = i < levels.size() ? levels[i] : LevelRecord{};
    if (i >= levels.size()) {
      level.parent = -2;
      level.area = -1;
      level.state = -1;
    }
    file.putI32(at + layout::level::kLevelIndex, static_cast<int32_t>(i));
    file.putI32(at + layout::level::kParentIndex, level.parent);
    file.putI32(at + layout::level::kAreaIndex, level.area);
    file.putI32(at + layout::level::kLevelState, level.state);
    file.putI32(at + layout::level::kTimeLimit, level.timeLimit);
    file.putI32(at + layout::level::kBaseScore, level.baseScore);
    file.putText(at + layout::level::kMapFile, level.mapFile);
    file.putText(at + layout::level::kLevelFile, level.levelFile);
  }
  return file.str();
}

// The writable folder, a resource folder on the search path, and a director
// whose window is the game's 1280 × 720 design size.
class StageTest : public ::testing::Test {
 protected:
  // Made before SetUp: what the stage loads (timelines, textures) goes after
  // the test.
  kite_test::LoadStateRestorer loadState;

  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    director = kite::Director::getInstance();
    auto* view = new glview_test_support::HeadlessView();
    view->setFrameSize(320, 180);
    director->setOpenGLView(view);
    view->release();
    director->getOpenGLView()->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
    kite::FileUtils::getInstance()->addSearchPath(resources(), true);
  }

  void TearDown() override {
    game_test_support::destroyGameControllers();
    game_test_support::resetFileSearch();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    director->end();
    director->mainLoop();
  }

  std::string resources() const { return scratch.dir / "resources/"; }
  std::string resource(const std::string& name) const { return resources() + name; }
  void makeFolder(const std::string& name) const { kite::FileUtils::getInstance()->createDirectory(resource(name)); }

  game_test_support::ScratchWritable scratch;
  kite::Director* director = nullptr;
};

}  // namespace stage_test_support
