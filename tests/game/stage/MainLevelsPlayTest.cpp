// Every main level of the pack as a player meets it: the hero clear of the
// joypad and the buttons in the stage's first frame, and each level won from
// its spawn with the joypad and the jump button alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GameTables.h"
#include "ZQSystem.h"
#include "game/GameDriver.h"
#include "hero/HeroActionState.h"
#include "hero/HeroBase.h"
#include "hud/GameUILayer.h"
#include "hud/PopDialogLayer.h"
#include "hud/PopResultLayer.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "stage/LevelSelectInfo.h"
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "editor-support/armature/Armature.h"

namespace main_levels_play_test {

using screen_test_support::childOf;

// Where the joypad steers, and the jump button, in design points.
const kite::Vec2 kJoypadRight(230, 150);
const kite::Vec2 kJoypadLeft(110, 150);
const kite::Vec2 kJumpButton(1180, 110);

class MainLevelPlay : public game_driver::GameDriver {
 protected:
  // Launches the game and opens the main level as the stage map does; the
  // stage's first frame is drawn.
  bool openStage(int level) {
    if (!launched) {
      std::string log;
      if (!launch(&log)) return false;
      step();
      launched = true;
    }
    LevelSelectInfo* info = LevelSelectInfo::create();
    info->LevelIndex = level;
    ZQSystem::getInstance()->changeScene(ZQSystem::kStage, info);
    return runUntil([this] { return running<GameLayer>() != nullptr; }, 5, "stage_" + std::to_string(level));
  }

  // The world moves on by whole frames of 1/60 s without drawing them: the
  // scheduler and the autorelease pool, as the main loop runs them.
  void play(int frames) {
    for (int i = 0; i < frames; ++i) {
      kite::Director::getInstance()->getScheduler()->update(1.0f / 60);
      kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }
  }

  // The hero's picture on the screen, in frame pixels.
  kite::Rect heroOnScreen() const {
    HeroBase* hero = GameBLL::getInstance()->getHero();
    const kite::Rect box = hero->getArmature()->getBoundingBox();
    const kite::Vec2 low = hero->convertToWorldSpace(box.origin) * kScale;
    const kite::Vec2 far = box.origin + kite::Vec2(box.size.width, box.size.height);
    const kite::Vec2 high = hero->convertToWorldSpace(far) * kScale;
    return kite::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
  }

  // The frame's pixels inside the rectangle, row by row.
  std::vector<kite::Color4B> pixelsIn(const kite::Rect& area) const {
    std::vector<kite::Color4B> inside;
    for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y)
      for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x)
        if (x >= 0 && y >= 0 && x < frameWidth && y < frameHeight) inside.push_back(pixel(x, y));
    return inside;
  }

  bool launched = false;
};

// In the first frame of every main level nothing of the HUD (joypad,
// buttons, bars) is drawn over the hero, and the hero shows.
TEST_F(MainLevelPlay, HeroStartsClearOfTheControls) {
  for (const respack::MainLevel& level : respack::mainLevels()) {
    SCOPED_TRACE("main level " + std::to_string(level.record));
    ASSERT_TRUE(openStage(level.record));
    GameUILayer* hud = GameBLL::getInstance()->getGameUILayer();
    ASSERT_NE(hud, nullptr);
    // The opening dialogue covers the lower screen on purpose while it is read.
    if (auto* dialogue = childOf<PopDialogLayer>(hud)) dialogue->setVisible(false);
    renderFrame();
    const kite::Rect hero = heroOnScreen();
    ASSERT_GT(hero.size.width, 10.0f);
    ASSERT_GT(hero.size.height, 10.0f);
    const std::vector<kite::Color4B> withHud = pixelsIn(hero);
    const std::vector<unsigned char> firstFrame = pixels;
    hud->setVisible(false);
    renderFrame();
    const std::vector<kite::Color4B> withoutHud = pixelsIn(hero);
    EXPECT_TRUE(withHud == withoutHud) << "the HUD covers the hero at x " << hero.getMinX() / kScale;
    if (withHud != withoutHud) {
      pixels = firstFrame;
      saveFrame("hero_under_the_hud_" + std::to_string(level.record));
    }
    GameBLL::getInstance()->getHero()->setVisible(false);
    renderFrame();
    const std::vector<kite::Color4B> withoutHero = pixelsIn(hero);
    size_t heroPixels = 0;
    for (size_t i = 0; i < withoutHero.size(); ++i) heroPixels += withoutHero[i] == withoutHud[i] ? 0 : 1;
    EXPECT_GT(heroPixels, withoutHero.size() / 5);
    hud->setVisible(true);
    GameBLL::getInstance()->getHero()->setVisible(true);
  }
}

// The opening dialogue of the first level stays up while the world runs
// behind it: in 30 s nothing reaches the hero at his start.
TEST_F(MainLevelPlay, NothingHurtsTheHeroWhileTheOpeningDialogueIsRead) {
  ASSERT_TRUE(openStage(0));
  GameBLL* controller = GameBLL::getInstance();
  ASSERT_NE(childOf<PopDialogLayer>(controller->getGameUILayer()), nullptr);
  play(30 * 60);
  EXPECT_NE(childOf<PopDialogLayer>(controller->getGameUILayer()), nullptr);
  EXPECT_FLOAT_EQ(controller->getHero()->getHpPercent(), 100.0f);
}

// A way through a main level as a player takes it: for each child level the
// direction held on the joypad and the hero's x at each jump.
struct Route {
  int level;
  std::vector<std::pair<float, std::vector<float>>> children;
};

std::ostream& operator<<(std::ostream& out, const Route& route) { return out << "main level " << route.level; }

class MainLevelWin : public MainLevelPlay, public ::testing::WithParamInterface<Route> {
 protected:
  // The view keeps a finger that never lifted for the next test.
  void TearDown() override {
    touch(&kite::GLView::handleTouchesEnd, kJoypadRight, kStick);
    touch(&kite::GLView::handleTouchesEnd, kJumpButton, kJump);
    MainLevelPlay::TearDown();
  }
  static constexpr intptr_t kStick = 1;
  static constexpr intptr_t kJump = 2;
};

TEST_P(MainLevelWin, IsWonFromItsSpawnWithTheJoypadAndJump) {
  const Route& route = GetParam();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(openStage(route.level));
  GameBLL* controller = GameBLL::getInstance();
  // Reads the opening dialogue, if any, to its end.
  for (int line = 0; line < 10 && childOf<PopDialogLayer>(controller->getGameUILayer()) != nullptr; ++line) {
    tap(kite::Vec2(640, 360));
    steps(10);
  }
  ASSERT_EQ(childOf<PopDialogLayer>(controller->getGameUILayer()), nullptr);

  int child = -1;
  size_t nextJump = 0;
  int jumpHeld = 0;
  bool jumpTaken = false;
  bool stuck = false;
  float lastX = 0.0f;
  float direction = 0.0f;
  PopResultLayer* result = nullptr;
  int frame = 0;
  const int limit = 60 * 90;
  for (; frame < limit && result == nullptr; ++frame) {
    const bool inPlay = controller->getStateMachine()->getCurrentState() == GameStateRun::Instance();
    if (controller->getChildIndex() != child && inPlay) {
      child = controller->getChildIndex();
      ASSERT_LT(static_cast<size_t>(child), route.children.size());
      if (direction != 0.0f) touch(&kite::GLView::handleTouchesEnd, kJoypadRight, kStick);
      direction = route.children[child].first;
      touch(&kite::GLView::handleTouchesBegin, direction > 0 ? kJoypadRight : kJoypadLeft, kStick);
      nextJump = 0;
    }
    if (child < 0) {
      play(1);
      continue;
    }
    HeroBase* hero = controller->getHero();
    const std::vector<float>& jumps = route.children[child].second;
    if (jumpHeld > 0 && --jumpHeld == 0) touch(&kite::GLView::handleTouchesEnd, kJumpButton, kJump);
    // Jumps once the hero is past the point and on his feet, again until he
    // leaves the ground (the first frames of a landing take no jump).
    if (hero != nullptr && jumpHeld > 0 && !jumpTaken && hero->getActionState() == HeroActionState::Jump) {
      ++nextJump;
      jumpTaken = true;
    }
    const bool onFeet = hero != nullptr && (hero->getActionState() == HeroActionState::Move ||
                                            hero->getActionState() == HeroActionState::Stand);
    // A player also jumps when something stops him.
    if (hero != nullptr && frame % 20 == 0) {
      stuck = std::abs(hero->getPositionX() - lastX) < 4.0f;
      lastX = hero->getPositionX();
    }
    const bool past =
        hero != nullptr && nextJump < jumps.size() && (hero->getPositionX() - jumps[nextJump]) * direction >= 0;
    if (onFeet && jumpHeld == 0 && (past || stuck)) {
      stuck = false;
      touch(&kite::GLView::handleTouchesBegin, kJumpButton, kJump);
      jumpHeld = 12;
      // Only a jump at its point moves on to the next point.
      jumpTaken = !past;
    }
    play(1);
    result = childOf<PopResultLayer>(controller->getGameUILayer());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("main level %d: %.1f s of play, %.1f s to run\n", route.level, frame / 60.0, wall);
  ASSERT_NE(result, nullptr) << "no result after " << frame / 60 << " s";
  EXPECT_EQ(controller->getStateMachine()->getCurrentState(), GameStateFinish::Instance());
  EXPECT_GT(controller->getHero()->getHpPercent(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Pack, MainLevelWin,
                         ::testing::Values(Route{0, {{1, {880, 1260}}, {1, {480, 640}}, {1, {}}}},
                                           Route{1, {{1, {740, 1130, 1440, 1830}}}},
                                           Route{2, {{-1, {820, 560}}}},
                                           Route{3, {{1, {480}}}},
                                           Route{4, {{1, {2100}}}}),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           return "MainLevel" + std::to_string(info.param.level);
                         });

}  // namespace main_levels_play_test
