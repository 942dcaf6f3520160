#pragma once
// A generated one-child stage played on the resource pack: its map and
// level file under the test's resources, the stage started through the
// controller with a recording HUD, and the singletons a stage makes let go
// afterwards; as a plain test and as a picture test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogBLL.h"
#include "HeroTestSupport.h"
#include "LevelBLL.h"
#include "LevelSelectInfo.h"
#include "SoundBLL.h"
#include "renderer/PictureTestSupport.h"

namespace pack_stage_test_support {

using stage_test_support::LevelRecord;
using stage_test_support::levelEntity;

// The stage's level record; record 2 is its only child.
constexpr int kStage = 1;

// Writes the 3840 px map and the level file with the entities, and answers
// the level records the data file needs.
inline std::vector<LevelRecord> writeOneChildStage(const std::string& resources,
                                                   const std::vector<kite::Value>& entities) {
  kite::FileUtils::getInstance()->createDirectory(resources + "maps");
  kite::FileUtils::getInstance()->createDirectory(resources + "levels");
  EXPECT_TRUE(stage_test_support::writeMap(resources + "maps/wide.ksb", 3840, 720));
  EXPECT_TRUE(stage_test_support::writeLevelFile(resources + "levels/stage.plist", entities));
  std::vector<LevelRecord> levels(3);
  levels[0] = {-2, -1, -1};
  levels[1] = {-1, 0, 1, 100};
  levels[2] = {kStage, 0, 0, 0, "maps/wide.ksb", "levels/stage.plist"};
  return levels;
}

// A ground line across the map at height y.
inline kite::Value groundLine(float y = 64.0f) {
  return levelEntity("EntityLand", 0, y, {{"x1", kite::Value(3840.0f)}, {"y1", kite::Value(y)}});
}

// The stage scene with the HUD given to a new controller; null when the
// stage cannot be built.
inline kite::Scene* startStage(GameUILayer* hud) {
  GameBLL* controller = GameBLL::getInstance();
  controller->setGameUILayer(hud);
  LevelSelectInfo* info = LevelSelectInfo::create();
  info->LevelIndex = kStage;
  info->Difficulty = 0;
  return controller->createGameScene(info);
}

inline void tearDownStage() {
  GameBLL::destroyInstance();
  LevelBLL::destroyInstance();
  PlayerBLL::destroyInstance();
  DialogBLL::destroyInstance();
  SoundBLL::destroyInstance();
  HeroBuffManager::getInstance()->clear();
  editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(HeroBase::kArmatureFile);
}

class PackStageTest : public stage_test_support::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    hero_test_support::addPackSearchPaths();
  }
  void TearDown() override {
    tearDownStage();
    StageTest::TearDown();
  }

  // Runs the stage's scene; its hero, or null.
  HeroBase* runStage(GameUILayer* hud) {
    kite::Scene* scene = startStage(hud);
    if (scene == nullptr) return nullptr;
    director->runWithScene(scene);
    director->mainLoop();
    return GameBLL::getInstance()->getHero();
  }
  // n frames of the scheduler: the controller, actions and animations.
  void play(int frames) {
    for (int i = 0; i < frames; ++i) director->getScheduler()->update(hero_test_support::kFrame);
  }
};

// The stage on a 320 × 240 window at scale 1.
class PackStagePictureTest : public kite_test::PictureTest {
 protected:
  PackStagePictureTest() : PictureTest(320, 240) {}
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    attachView();
    kite::FileUtils::getInstance()->addSearchPath(resources(), true);
    hero_test_support::addPackSearchPaths();
  }
  void TearDown() override {
    tearDownStage();
    PictureTest::TearDown();
    kite::FileUtils::getInstance()->setSearchPaths({});
    kite::FileUtils::getInstance()->init();
  }
  std::string resources() const { return scratch.dir / "resources/"; }

  // Runs the stage's scene for n frames and draws it; its hero, or null.
  HeroBase* runStage(GameUILayer* hud, int frames) {
    kite::Scene* scene = startStage(hud);
    if (scene == nullptr) return nullptr;
    runScene(scene);
    kite::Director::getInstance()->mainLoop();
    for (int i = 0; i < frames; ++i) kite::Director::getInstance()->getScheduler()->update(hero_test_support::kFrame);
    renderFrame();
    return GameBLL::getInstance()->getHero();
  }

  game_test_support::ScratchWritable scratch;
};

}  // namespace pack_stage_test_support
