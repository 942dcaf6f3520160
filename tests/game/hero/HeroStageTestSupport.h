#pragma once
// A one-child stage for headless play: a 3,840-point map, a level file with
// the given entities and the data file naming them, started through the
// game controller, and everything the stage leaves behind torn down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/SoundBLL.h"
#include "game/hero/HeroTestSupport.h"
#include "hud/GameUILayer.h"
#include "stage/LevelSelectInfo.h"
#include "renderer/PictureTestSupport.h"

namespace hero_stage_support {

constexpr int kStage = 1;

// Writes the map and the level of a one-child stage under `resources`, and
// the data file; the level's entities are given.
inline void writeHeroStage(const std::string& resources, const game_test_support::ScratchWritable& scratch,
                           const std::vector<kite::Value>& entities) {
  kite::FileUtils::getInstance()->createDirectory(resources + "maps");
  kite::FileUtils::getInstance()->createDirectory(resources + "levels");
  ASSERT_TRUE(stage_test_support::writeMap(resources + "maps/wide.ksb", 3840, 720));
  ASSERT_TRUE(stage_test_support::writeLevelFile(resources + "levels/hero.plist", entities));
  std::vector<stage_test_support::LevelRecord> levels(3);
  levels[0] = {-2, -1, -1};
  levels[1] = {-1, 0, 1, 100};
  levels[2] = {kStage, 0, 0, 0, "maps/wide.ksb", "levels/hero.plist"};
  scratch.writeDataFile(hero_test_support::heroDataFile(levels));
}

inline kite::Value groundLine() {
  return stage_test_support::levelEntity("EntityLand", 0, 64,
                                         {{"x1", kite::Value(3840.0f)}, {"y1", kite::Value(64.0f)}});
}

// A dynamic one-metre square body for a test entity, at its position in the
// controller's world.
inline b2Body* testCrateBody(EntityBase* entity) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = ZQBox2d::pixelsToMetres(entity->getPosition());
  box2d_compat::setUserEntity(def, entity);
  b2Body* body = GameBLL::getInstance()->getWorld()->CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  body->CreateFixture(&box, 1.0f);
  return body;
}

using hero_test_support::tearDownStage;

// The stage scene of the written stage; the controller makes its own HUD
// unless one is given.
inline kite::Scene* startHeroStage(GameUILayer* hud = nullptr) {
  GameBLL* controller = GameBLL::getInstance();
  if (hud != nullptr) controller->setGameUILayer(hud);
  LevelSelectInfo* info = LevelSelectInfo::create();
  info->LevelIndex = kStage;
  info->Difficulty = 0;
  return controller->createGameScene(info);
}

// The stage director with the pack searched after the test's resources;
// the stage goes with the test.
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
};

// A stage drawn into a frame of the given size, showing the design area.
class PackStagePictureTest : public kite_test::PictureTest {
 protected:
  PackStagePictureTest(int width, int height, float designWidth, float designHeight)
      : PictureTest(width, height), designWidth(designWidth), designHeight(designHeight) {}
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure()) return;
    kite::Director::getInstance()->setContentScaleFactor(1.0f);
    attachView(designWidth, designHeight, kite::ResolutionPolicy::SHOW_ALL);
    kite::FileUtils::getInstance()->addSearchPath(resources(), true);
    hero_test_support::addPackSearchPaths();
  }
  void TearDown() override {
    tearDownStage();
    PictureTest::TearDown();
    game_test_support::resetFileSearch();
  }
  std::string resources() const { return scratch.dir / "resources/"; }

  const float designWidth;
  const float designHeight;
  game_test_support::ScratchWritable scratch;
};

}  // namespace hero_stage_support
