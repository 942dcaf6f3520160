// Every main level of the pack as a player meets it: the hero clear of the
// joypad and the buttons in the stage's first frame, the showcase's exit
// clear of them where it is reached, and each level won from its spawn with
// one pointer on the joypad and the jump button.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Box2dCompat.h"
#include "GameTables.h"
#include "ZQSystem.h"
#include "entities/EntityBase.h"
#include "entities/EntityExit.h"
#include "game/GameDriver.h"
#include "hero/HeroActionState.h"
#include "hero/HeroBase.h"
#include "screens/ScreenWidgets.h"
#include "hud/GameUILayer.h"
#include "hud/HudLayer.h"
#include "hud/Joypad.h"
#include "hud/PopDialogLayer.h"
#include "hud/PopResultLayer.h"
#include "stage/GameBLL.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "stage/LevelConfigInfo.h"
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

// The showcase is walked leftwards to its exit, where the camera stops at
// the map's left edge: there the exit, at the largest its pulse makes it,
// lies on the screen clear of the joypad (with the knob's whole reach), the
// jump and skill buttons, the pause and the info button.
TEST_F(MainLevelPlay, ShowcaseExitIsInViewClearOfTheControlsWhereItIsReached) {
  constexpr int kShowcase = 2;
  constexpr int kExitType = 1;
  ASSERT_TRUE(openStage(kShowcase));
  GameBLL* controller = GameBLL::getInstance();
  EntityExit* exit = nullptr;
  for (EntityBase* entity : controller->getLevelConfig()->getEntities())
    if (entity->getType() == kExitType) exit = dynamic_cast<EntityExit*>(entity);
  ASSERT_NE(exit, nullptr);
  controller->getHero()->setPosition(exit->getPosition());
  controller->getGameLayer()->followHero();
  // The exit swells to 1.1 times its size and rises 5 points.
  const kite::Size swollen = exit->getSprite()->getContentSize() * 1.1f;
  const kite::Vec2 centre = exit->convertToWorldSpace(kite::Vec2::ZERO);
  const kite::Rect onScreen(centre.x - swollen.width / 2, centre.y - swollen.height / 2, swollen.width,
                            swollen.height + 5);
  EXPECT_TRUE(kite::Rect(0, 0, 1280, 720).containsPoint(onScreen.origin));
  EXPECT_TRUE(kite::Rect(0, 0, 1280, 720).containsPoint(kite::Vec2(onScreen.getMaxX(), onScreen.getMaxY())));

  GameUILayer* hud = controller->getGameUILayer();
  ASSERT_NE(hud, nullptr);
  std::vector<std::pair<std::string, kite::Rect>> controls;
  for (const char* name : {"btn_special_0", "btn_special", "img_special_bg", "Button_5", "btn_gantanhao"}) {
    kite::Node* control = screen_widgets::find(hud->getUIRoot(), name);
    ASSERT_NE(control, nullptr) << name;
    controls.push_back({name, world_boxes::worldBox(control)});
  }
  Joypad* joypad = hud->getHudLayer()->getJoypad();
  const kite::Vec2 pad = joypad->convertToWorldSpace(kite::Vec2::ZERO);
  const float reach = Joypad::kKnobReach + joypad->getKnob()->getContentSize().width / 2;
  controls.push_back({"joypad", kite::Rect(pad.x - reach, pad.y - reach, 2 * reach, 2 * reach)});
  for (kite::Node* part : joypad->getChildren()) {
    controls.push_back({"joypad", world_boxes::worldBox(part)});
    for (kite::Node* arrow : part->getChildren()) controls.push_back({"joypad arrow", world_boxes::worldBox(arrow)});
  }
  for (const auto& [name, box] : controls)
    EXPECT_FALSE(world_boxes::overlap(onScreen, box))
        << "the exit (x " << onScreen.getMinX() << " to " << onScreen.getMaxX() << ", y " << onScreen.getMinY()
        << " to " << onScreen.getMaxY() << ") lies under " << name << " (x " << box.getMinX() << " to "
        << box.getMaxX() << ", y " << box.getMinY() << " to " << box.getMaxY() << ")";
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

constexpr int kSlimeType = 12;
constexpr int kRabbitType = 8;

// True when the hero's body touches the level's exit.
bool heroTouchesExit(HeroBase* hero) {
  if (hero == nullptr || hero->getBody() == nullptr) return false;
  for (b2ContactEdge* edge = hero->getBody()->GetContactList(); edge != nullptr; edge = edge->next) {
    if (!edge->contact->IsTouching()) continue;
    b2Fixture* a = edge->contact->GetFixtureA();
    EntityBase* other = box2d_compat::userEntity(a->GetBody() == hero->getBody() ? edge->contact->GetFixtureB() : a);
    if (dynamic_cast<EntityExit*>(other) != nullptr) return true;
  }
  return false;
}

// A slime or a rabbit on the hero's way that a player jumps at: coming at
// him, or close.
bool enemyComing(GameBLL* controller, float direction) {
  HeroBase* hero = controller->getHero();
  for (EntityBase* entity : controller->getLevelConfig()->getEntities()) {
    if (entity->getType() != kSlimeType && entity->getType() != kRabbitType) continue;
    const float ahead = (entity->getPositionX() - hero->getPositionX()) * direction;
    if (ahead < 0.0f || ahead > 160.0f || std::abs(entity->getPositionY() - hero->getPositionY()) > 120.0f) continue;
    const float towards = entity->getBody() != nullptr ? -entity->getBody()->GetLinearVelocity().x * direction : 0.0f;
    if (towards > 0.0f || ahead < 90.0f) return true;
  }
  return false;
}

// A player with one pointer (a mouse): the joypad and the jump button are
// never touched at once. To jump he lets go of the joypad, which stops the
// hero, taps jump, and moves back to the joypad to steer in the air. The
// times are a player's, not the fastest the game takes: 0.4 s from the
// jump's touch to the joypad's.
constexpr int kLetGoToJump = 10;
constexpr int kJumpHeld = 6;
constexpr int kJumpToJoypad = 18;

class MainLevelWin : public MainLevelPlay, public ::testing::WithParamInterface<Route> {
 protected:
  void SetUp() override {
    MainLevelPlay::SetUp();
    onePointer = true;
  }
  // The view keeps a finger that never lifted for the next test.
  void TearDown() override {
    liftPointer();
    MainLevelPlay::TearDown();
  }

  void press(kite::Vec2 at) {
    touch(&kite::GLView::handleTouchesBegin, at, kPointer);
    pointerAt = at;
    pointerDown = true;
  }
  void liftPointer() {
    if (pointerDown) touch(&kite::GLView::handleTouchesEnd, pointerAt, kPointer);
    pointerDown = false;
  }

  static constexpr intptr_t kPointer = 1;
  kite::Vec2 pointerAt;
  bool pointerDown = false;
};

TEST_P(MainLevelWin, IsWonFromItsSpawnWithOnePointer) {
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

  // What the pointer does: walks on the joypad, lets go, taps jump, and
  // crosses back to the joypad.
  enum class Hand { Walk, LetGo, Jump, ToJoypad };
  Hand hand = Hand::Walk;
  int handFrames = 0;
  int child = -1;
  size_t nextJump = 0;
  bool atPoint = false;
  bool jumped = false;
  bool stuck = false;
  int walked = 0;
  float lastX = 0.0f;
  float direction = 0.0f;
  auto joypad = [&direction] { return direction > 0 ? kJoypadRight : kJoypadLeft; };
  PopResultLayer* result = nullptr;
  int frame = 0;
  const int limit = 60 * 90;
  for (; frame < limit && result == nullptr; ++frame) {
    const bool inPlay = controller->getStateMachine()->getCurrentState() == GameStateRun::Instance();
    if (controller->getChildIndex() != child && inPlay) {
      child = controller->getChildIndex();
      ASSERT_LT(static_cast<size_t>(child), route.children.size());
      liftPointer();
      direction = route.children[child].first;
      press(joypad());
      hand = Hand::Walk;
      walked = 0;
      stuck = false;
      nextJump = 0;
    }
    if (child < 0) {
      play(1);
      continue;
    }
    HeroBase* hero = controller->getHero();
    const std::vector<float>& jumps = route.children[child].second;
    const bool onFeet = hero->getActionState() == HeroActionState::Move ||
                        hero->getActionState() == HeroActionState::Stand;
    switch (hand) {
      case Hand::Walk: {
        // A player also jumps when something stops him.
        if (++walked % 20 == 0) {
          stuck = std::abs(hero->getPositionX() - lastX) < 4.0f;
          lastX = hero->getPositionX();
        }
        atPoint = nextJump < jumps.size() && (hero->getPositionX() - jumps[nextJump]) * direction >= 0;
        if (onFeet && (atPoint || stuck || enemyComing(controller, direction))) {
          liftPointer();
          hand = Hand::LetGo;
          handFrames = kLetGoToJump;
        }
        break;
      }
      case Hand::LetGo:
        if (--handFrames == 0) {
          press(kJumpButton);
          jumped = false;
          hand = Hand::Jump;
          handFrames = kJumpHeld;
        }
        break;
      case Hand::Jump:
        jumped = jumped || hero->getActionState() == HeroActionState::Jump;
        if (--handFrames == 0) {
          liftPointer();
          hand = Hand::ToJoypad;
          handFrames = kJumpToJoypad;
          // Only a jump taken at its point moves on to the next point.
          if (atPoint && jumped) ++nextJump;
        }
        break;
      case Hand::ToJoypad:
        if (--handFrames == 0) {
          press(joypad());
          hand = Hand::Walk;
          walked = 0;
          stuck = false;
          lastX = hero->getPositionX();
        }
        break;
    }
    play(1);
    result = childOf<PopResultLayer>(controller->getGameUILayer());
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("main level %d: %.1f s of play, %.1f s to run, %.0f %% hit points left\n", route.level, frame / 60.0,
              wall, controller->getHero()->getHpPercent());
  ASSERT_NE(result, nullptr) << "no result after " << frame / 60 << " s";
  EXPECT_EQ(controller->getStateMachine()->getCurrentState(), GameStateFinish::Instance());
  EXPECT_GT(controller->getHero()->getHpPercent(), 0.0f);
  // Won by the hero at the exit, not by anything else that ends the stage.
  EXPECT_TRUE(heroTouchesExit(controller->getHero())) << "hero at x " << controller->getHero()->getPositionX();
}

INSTANTIATE_TEST_SUITE_P(Pack, MainLevelWin,
                         ::testing::Values(Route{0, {{1, {880, 1260}}, {1, {480, 640}}, {1, {}}}},
                                           Route{1, {{1, {740, 1124, 1240, 1530, 1700, 1880, 2148}}}},
                                           Route{2, {{-1, {820, 560}}}},
                                           Route{3, {{1, {480}}}},
                                           Route{4, {{1, {2100}}}}),
                         [](const ::testing::TestParamInfo<Route>& info) {
                           return "MainLevel" + std::to_string(info.param.level);
                         });

}  // namespace main_levels_play_test
