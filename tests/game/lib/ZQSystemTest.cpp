// The scene router: each scene number builds its screen, slides it in or
// replaces at once, and destroys the game controller where a stage is left
// or entered; other numbers and missing arguments change nothing.
#include <gtest/gtest.h>

#include <functional>

#include "ZQSystem.h"
#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/SoundBLL.h"
#include "editor/EditorScene.h"
#include "editor/EditorSelectScene.h"
#include "game/stage/StageTestSupport.h"
#include "screens/HelloScene.h"
#include "screens/LogoScene.h"
#include "screens/MenuScene.h"
#include "screens/SelectSpriteScene.h"
#include "screens/SetupScene.h"
#include "screens/StageScene.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/LevelSelectInfo.h"
#include "2d/TransitionScene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/ktBoxed.h"

namespace zqsystem_test {

using kite::Director;

// The scene holds a layer of the screen's class.
template <typename Layer>
bool holds(kite::Scene* scene) {
  if (scene == nullptr) return false;
  for (kite::Node* child : scene->getChildren()) {
    if (dynamic_cast<Layer*>(child) != nullptr) return true;
  }
  return false;
}

class ZQSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stage 4 has one child level, whose map is missing and whose level file
    // holds only the hero: it plays on an empty map.
    std::vector<stage_test_support::LevelRecord> levels(6, {-2, -1, -1});
    levels[4] = {-1, 0, 1};
    levels[5] = {4, 0, 0, 0, "maps/none.ksb", "levels/hero.plist"};
    scratch.writeDataFile(stage_test_support::dataFileWith(levels));
    kite::FileUtils::getInstance()->createDirectory(scratch.dir / "2.03/levels");
    ASSERT_TRUE(stage_test_support::writeLevelFile(scratch.dir / "2.03/levels/hero.plist",
                                                   {stage_test_support::levelEntity("HeroBase", 100, 100)}));
    // A stage draws its frame and lines with the GL context.
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    director = Director::getInstance();
    start = kite::Scene::create();
    director->runWithScene(start);
    director->mainLoop();
  }

  void TearDown() override {
    game_test_support::destroyGameControllers();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    director->end();
    director->mainLoop();
  }

  void tick(float seconds) { director->getScheduler()->update(seconds); }

  game_test_support::ScratchWritable scratch;
  Director* director = nullptr;
  kite::Scene* start = nullptr;
};

TEST_F(ZQSystemTest, EachNumberShowsItsScreenAndTheControllerGoesWhereStagesChange) {
  struct Case {
    int id;
    std::function<bool(kite::Scene*)> isScreen;
    bool slides;
    bool destroysController;
  };
  const Case cases[] = {
      {0, holds<MenuScene>, false, true},
      {1, holds<GameLayer>, false, true},
      {2, holds<GameLayer>, false, true},
      {3, holds<HelloScene>, false, false},
      {4, holds<SetupScene>, true, false},
      {5, holds<StageScene>, true, true},
      {6, holds<SelectSpriteScene>, true, false},
      {7, holds<EditorSelectScene>, true, false},
      {8, holds<EditorScene>, false, false},
      {9, holds<LogoScene>, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    GameBLL* controller = GameBLL::getInstance();
    controller->retain();
    // Kept alive here past its destruction, a running controller would go
    // on stepping its stage's hero, which would make a new one.
    controller->pauseGame();
    kite::Scene* before = director->getRunningScene();
    LevelSelectInfo* info = LevelSelectInfo::create();
    info->LevelIndex = 4;
    kite::Ref* argument = c.id == 8 ? static_cast<kite::Ref*>(kite::__Integer::create(4)) : info;

    ZQSystem::getInstance()->changeScene(c.id, argument);
    director->mainLoop();
    kite::Scene* running = director->getRunningScene();
    ASSERT_NE(running, before);
    if (c.slides) {
      // Still sliding after 0.15 s, done before 0.25 s.
      ASSERT_NE(dynamic_cast<kite::TransitionMoveInR*>(running), nullptr);
      tick(0);
      tick(0.15f);
      EXPECT_EQ(director->getRunningScene(), running);
      director->mainLoop();
      EXPECT_EQ(director->getRunningScene(), running);
      tick(0.1f);
      tick(0);
      director->mainLoop();
      running = director->getRunningScene();
    }
    EXPECT_EQ(dynamic_cast<kite::TransitionScene*>(running), nullptr);
    EXPECT_TRUE(c.isScreen(running));

    // A stage builds its scene with a new controller, made after the old one went.
    GameBLL* now = GameBLL::getInstanceIfExists();
    if (c.id == 1 || c.id == 2) {
      EXPECT_NE(now, nullptr);
      EXPECT_NE(now, controller);
    } else {
      EXPECT_EQ(now, c.destroysController ? nullptr : controller);
    }
    EXPECT_EQ(controller->getReferenceCount(), c.destroysController ? 1u : 2u);
    controller->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

TEST_F(ZQSystemTest, OtherNumbersAndMissingArgumentsChangeNothing) {
  GameBLL* controller = GameBLL::getInstance();
  struct Case {
    int id;
    std::function<kite::Ref*()> argument;
  };
  const Case cases[] = {{10, [] { return LevelSelectInfo::create(); }},
                        {-1, [] { return nullptr; }},
                        {1, [] { return nullptr; }},
                        {2, [] { return kite::__Integer::create(3); }},
                        {8, [] { return nullptr; }},
                        {8, [] { return LevelSelectInfo::create(); }}};
  for (const Case& c : cases) {
    ZQSystem::getInstance()->changeScene(c.id, c.argument());
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), start) << c.id;
    EXPECT_EQ(GameBLL::getInstanceIfExists(), controller) << c.id;
  }
}

TEST_F(ZQSystemTest, AStageThatCannotBeBuiltKeepsTheRunningScene) {
  LevelSelectInfo* info = LevelSelectInfo::create();
  info->LevelIndex = 0;
  EXPECT_FALSE(ZQSystem::getInstance()->changeScene(1, info));
  director->mainLoop();
  EXPECT_EQ(director->getRunningScene(), start);
  // Nor is a half-built controller left running.
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
}

}  // namespace zqsystem_test
