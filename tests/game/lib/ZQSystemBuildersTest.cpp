// The scene router on builders of its own, without the game's screens: what
// a builder makes is shown (the set-up, stage map, fairy and editor level
// screens sliding in), the caller's argument reaches it, and a number
// without a builder or a builder that makes nothing leaves the running scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "GameScenes.h"
#include "ZQSystem.h"
#include "2d/TransitionScene.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "base/ktBoxed.h"
#include "renderer/GLTestSupport.h"

namespace zqsystem_builders_test {

using kite::Director;

class ZQSystemBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    director = Director::getInstance();
    start = kite::Scene::create();
    director->runWithScene(start);
    director->mainLoop();
  }

  void TearDown() override {
    // The other tests change screens through the game's builders.
    registerGameScenes();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    director->end();
    director->mainLoop();
  }

  // Shows `scene` as the running scene once a slide has ended.
  kite::Scene* settled() {
    director->getScheduler()->update(0);
    director->getScheduler()->update(0.25f);
    director->getScheduler()->update(0);
    director->mainLoop();
    return director->getRunningScene();
  }

  ZQSystem* router = ZQSystem::getInstance();
  Director* director = nullptr;
  kite::Scene* start = nullptr;
};

// The screens that slide in from the right; every other one replaces the
// running scene at once.
const int kSlidingIn[] = {ZQSystem::kSetup, ZQSystem::kStageSelect, ZQSystem::kSpriteSelect, ZQSystem::kEditorSelect};

TEST_F(ZQSystemBuildersTest, EachNumberShowsWhatItsBuilderMakes) {
  for (int id = ZQSystem::kMenu; id <= ZQSystem::kLogo; ++id) {
    SCOPED_TRACE(id);
    kite::Scene* built = nullptr;
    kite::Ref* given = nullptr;
    router->setSceneBuilder(id, [&](kite::Ref* argument) {
      given = argument;
      built = kite::Scene::create();
      return built;
    });
    kite::__Integer* argument = kite::__Integer::create(id);

    EXPECT_TRUE(router->changeScene(id, argument));
    director->mainLoop();
    EXPECT_EQ(given, argument);
    ASSERT_NE(built, nullptr);
    const bool slides = std::count(std::begin(kSlidingIn), std::end(kSlidingIn), id) == 1;
    kite::Scene* running = director->getRunningScene();
    EXPECT_EQ(dynamic_cast<kite::TransitionMoveInR*>(running) != nullptr, slides);
    if (slides) running = settled();
    EXPECT_EQ(running, built);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

TEST_F(ZQSystemBuildersTest, NoBuilderOrNoSceneLeavesTheRunningScene) {
  int calls = 0;
  const ZQSystem::SceneBuilder nothing = [&](kite::Ref*) -> kite::Scene* {
    ++calls;
    return nullptr;
  };
  router->setSceneBuilder(ZQSystem::kTitle, nullptr);
  router->setSceneBuilder(ZQSystem::kMenu, nothing);
  router->setSceneBuilder(ZQSystem::kSetup, nothing);
  // Outside the numbers: not kept, never called.
  router->setSceneBuilder(ZQSystem::kLogo + 1, nothing);
  router->setSceneBuilder(-1, nothing);

  for (int id : {ZQSystem::kTitle, ZQSystem::kMenu, ZQSystem::kSetup, ZQSystem::kLogo + 1, -1}) {
    EXPECT_FALSE(router->changeScene(id)) << id;
    director->mainLoop();
    EXPECT_EQ(director->getRunningScene(), start) << id;
  }
  EXPECT_EQ(calls, 2);
}

}  // namespace zqsystem_builders_test
