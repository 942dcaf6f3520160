// A generated stage with the real HUD, played headless through the GL
// view: the pause menu's four ways out, and a run steered by the joypad and
// the jump button to the result popup and back to the town menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "entities/EntityFactory.h"
#include "game/hero/HeroStageTestSupport.h"
#include "game/hud/HudTestSupport.h"
#include "hud/GameUILayer.h"
#include "hud/PauseLayer.h"
#include "hud/PopRebornLayer.h"
#include "hud/PopResultLayer.h"
#include "screens/PopConfirmLayer.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "2d/ActionInterval.h"
#include "ui/Helper.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace hud_stage_test {

using hud_test_support::Phase;
using hud_test_support::tap;
using hud_test_support::touch;
using stage_test_support::levelEntity;

constexpr float kFrame = 1.0f / 60;
const kite::Vec2 kPauseButton(1220, 670);
const kite::Vec2 kJumpButton(1180, 110);
// The pause menu's buttons and the result popup's, where the pack's
// layouts put them once the entrance has ended.
const kite::Vec2 kContinue(640, 440);
const kite::Vec2 kRestart(640, 345);
const kite::Vec2 kExit(640, 250);
const kite::Vec2 kClose(1000, 560);
const kite::Vec2 kBack(860, 180);
// The revive popup's revive button, at (570, 80) of its panel.
const kite::Vec2 kRevive(810, 200);

// A 32-point crate a finger may drag.
class HudDragProbe : public EntityBase {
 public:
  HudDragProbe() { _draggable = true; }
  static HudDragProbe* create() {
    return kite::finishCreate(new (std::nothrow) HudDragProbe(), [](HudDragProbe* probe) { return probe->init(); });
  }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float /*degrees*/) override {}
  int getType() override { return 3; }
  b2Body* createBody() override {
    _body = hero_stage_support::testCrateBody(this);
    return _body;
  }
};

KITE_REGISTER_ENTITY(HudDragProbe)

template <typename T>
T* childOfKind(kite::Node* parent) {
  if (parent == nullptr) return nullptr;
  for (kite::Node* child : parent->getChildren())
    if (auto* found = dynamic_cast<T*>(child)) return found;
  return nullptr;
}

class HudStageTest : public hero_stage_support::PackStageTest {
 protected:

  // Ground, the hero at x 100, an exit at x 700 and a crate at x 900.
  void startStage() {
    hero_stage_support::writeHeroStage(resources(), scratch,
                                       {hero_stage_support::groundLine(), levelEntity("HeroBase", 100, 120),
                                        levelEntity("EntityExit", 700, 130), levelEntity("HudDragProbe", 900, 80)});
    stageScene = hero_stage_support::startHeroStage();
    ASSERT_NE(stageScene, nullptr);
    director->runWithScene(stageScene);
    director->mainLoop();
    controller = GameBLL::getInstance();
    hud = controller->getGameUILayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(controller->getHero(), nullptr);
    frames(30);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) director->getScheduler()->update(kFrame);
  }

  // Opens the pause menu and waits for its entrance to end.
  PauseLayer* openPauseMenu() {
    tap(kPauseButton);
    frames(95);
    return childOfKind<PauseLayer>(hud);
  }

  State<GameBLL>* state() const { return controller->getStateMachine()->getCurrentState(); }

  kite::Scene* stageScene = nullptr;
  GameBLL* controller = nullptr;
  GameUILayer* hud = nullptr;
};

// A finger on the play area goes past the HUD's widgets and the joypad to
// the controller's drag, for all of its phases.
TEST_F(HudStageTest, TouchOnThePlayAreaDragsThroughTheHud) {
  startStage();
  ZQBox2d* box2d = controller->getBox2d();
  touch(Phase::BEGAN, 1, kite::Vec2(500, 400));
  EXPECT_EQ(box2d->getDragJoint(), nullptr);
  touch(Phase::ENDED, 1, kite::Vec2(500, 400));

  touch(Phase::BEGAN, 1, kite::Vec2(900, 80));
  b2MouseJoint* joint = box2d->getDragJoint();
  ASSERT_NE(joint, nullptr);
  EXPECT_NE(dynamic_cast<HudDragProbe*>(box2d_compat::userEntity(joint->GetBodyB())), nullptr);
  touch(Phase::MOVED, 1, kite::Vec2(560, 300));
  // The director's projection leaves a fraction of a point.
  EXPECT_NEAR(joint->GetTarget().x * 32, 560.0f, 1.0f);
  EXPECT_NEAR(joint->GetTarget().y * 32, 300.0f, 1.0f);
  touch(Phase::ENDED, 1, kite::Vec2(560, 300));
  EXPECT_EQ(box2d->getDragJoint(), nullptr);

  // A cancelled drag lets go too.
  frames(60);
  const kite::Vec2 crate = childOfKind<HudDragProbe>(controller->getGameLayer())->getPosition();
  touch(Phase::BEGAN, 2, crate);
  ASSERT_NE(box2d->getDragJoint(), nullptr);
  touch(Phase::CANCELLED, 2, crate);
  EXPECT_EQ(box2d->getDragJoint(), nullptr);
}

// Closed, the menu leaves the stage frozen: no clock, no entity runs. Only
// continue brings the run back, with the menu already gone.
TEST_F(HudStageTest, PauseCloseKeepsThePauseAndContinueResumes) {
  startStage();
  HeroBase* hero = controller->getHero();
  // An action of the hero's own, frozen with it.
  hero->runAction(kite::ScaleTo::create(1.0f, 2.0f));
  const int time = controller->getLeftTime();
  ASSERT_NE(openPauseMenu(), nullptr);
  EXPECT_EQ(state(), GameStatePause::Instance());

  tap(kClose);
  EXPECT_EQ(childOfKind<PauseLayer>(hud), nullptr);
  frames(120);
  EXPECT_EQ(state(), GameStatePause::Instance());
  EXPECT_EQ(controller->getLeftTime(), time);
  EXPECT_EQ(hero->getScale(), 1.0f);

  ASSERT_NE(openPauseMenu(), nullptr);
  tap(kContinue);
  EXPECT_EQ(childOfKind<PauseLayer>(hud), nullptr);
  EXPECT_EQ(state(), GameStateRun::Instance());
  frames(70);
  EXPECT_EQ(hero->getScale(), 2.0f);
  EXPECT_EQ(controller->getLeftTime(), time - 1);
}

TEST_F(HudStageTest, PauseExitLeavesNoControllerForTheMenu) {
  startStage();
  ASSERT_NE(openPauseMenu(), nullptr);
  tap(kExit);
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
  director->mainLoop();
  EXPECT_NE(director->getRunningScene(), stageScene);
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
}

TEST_F(HudStageTest, PauseRestartBuildsTheStageAnew) {
  startStage();
  ASSERT_NE(openPauseMenu(), nullptr);
  tap(kRestart);
  GameBLL* fresh = GameBLL::getInstanceIfExists();
  ASSERT_NE(fresh, nullptr);
  director->mainLoop();
  EXPECT_EQ(director->getRunningScene(), fresh->getGameScene());
  EXPECT_NE(director->getRunningScene(), stageScene);
  EXPECT_EQ(fresh->getStateMachine()->getCurrentState(), GameStateRun::Instance());
  EXPECT_EQ(childOfKind<PauseLayer>(fresh->getGameUILayer()), nullptr);
}

// The whole road: the finger on the joypad walks the hero right, a press
// of the jump button lifts it on the way, the exit wins the stage, the
// result popup shows the run, and its back button leaves for the menu.
TEST_F(HudStageTest, JoypadAndJumpPlayTheStageToTheResultPopup) {
  startStage();
  HeroBase* hero = controller->getHero();
  const float groundY = hero->getPositionY();
  touch(Phase::BEGAN, 1, kite::Vec2(230, 150));
  EXPECT_TRUE(controller->isKeyDown(IUIControl::kRightBit));
  frames(30);
  touch(Phase::BEGAN, 2, kJumpButton);
  float highest = groundY;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    highest = std::max(highest, hero->getPositionY());
  }
  touch(Phase::ENDED, 2, kJumpButton);
  EXPECT_GT(highest, groundY + 20);

  PopResultLayer* result = nullptr;
  for (int frame = 0; frame < 600 && result == nullptr; ++frame) {
    frames(1);
    result = childOfKind<PopResultLayer>(hud);
  }
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(state(), GameStateFinish::Instance());
  touch(Phase::ENDED, 1, kite::Vec2(230, 150));
  EXPECT_FALSE(controller->isKeyDown(IUIControl::kRightBit));
  // The popup lies over the joypad too.
  touch(Phase::BEGAN, 3, kite::Vec2(110, 150));
  EXPECT_EQ(controller->getKeys() & IUIControl::kDirectionMask, 0u);
  touch(Phase::ENDED, 3, kite::Vec2(110, 150));
  auto* total = dynamic_cast<kite::ui::Text*>(kite::ui::Helper::seekWidgetByName(result->getRoot(), "text_defen"));
  ASSERT_NE(total, nullptr);
  // 500 for the stage and 100 unhurt.
  EXPECT_EQ(total->getString(), "600");

  frames(95);
  tap(kBack);
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
  director->mainLoop();
  EXPECT_NE(director->getRunningScene(), stageScene);
}

// The revive popup is modal over the whole HUD: while it is up, the
// joypad, the jump button and the pause button do nothing, because its own
// listener, drawn over them, claims every touch they would take. Let
// through, the same presses reach them.
TEST_F(HudStageTest, RevivePopupLiesOverTheJoypadAndTheButtons) {
  startStage();
  controller->heroDie();
  PopRebornLayer* popup = childOfKind<PopRebornLayer>(hud);
  ASSERT_NE(popup, nullptr);
  frames(95);
  // Touches go to listeners in drawing order, which a drawn frame sets from
  // the z orders: the popup, added last, would come first without it.
  director->mainLoop();
  // The direction and jump bits the presses set, and whether pause opened.
  auto press = [this] {
    touch(Phase::BEGAN, 1, kite::Vec2(230, 150));
    touch(Phase::BEGAN, 2, kJumpButton);
    const unsigned keys = controller->getKeys();
    touch(Phase::ENDED, 2, kJumpButton);
    touch(Phase::ENDED, 1, kite::Vec2(230, 150));
    tap(kPauseButton);
    return std::make_pair(keys, childOfKind<PauseLayer>(hud) != nullptr);
  };
  EXPECT_EQ(press(), std::make_pair(0u, false));
  EXPECT_EQ(childOfKind<PopRebornLayer>(hud), popup);

  popup->setBlockTouches(false);
  const auto [keys, paused] = press();
  EXPECT_TRUE(keys & IUIControl::kDirectionMask);
  EXPECT_TRUE(keys & (1u << IUIControl::kJumpBit));
  EXPECT_TRUE(paused);
}

// The fail result takes the revive popup's place when the countdown ends,
// its way back where the revive button was: taps meant for revive in that
// last moment, and on while the result drops in and swings (a second and a
// half), keep the stage; once the result has settled, its button works.
TEST_F(HudStageTest, TapsMeantForReviveAsTheCountdownEndsDoNotLeaveTheStage) {
  startStage();
  controller->heroDie();
  ASSERT_NE(childOfKind<PopRebornLayer>(hud), nullptr);
  for (int frame = 0; frame < 600 && childOfKind<PopRebornLayer>(hud) != nullptr; ++frame) frames(1);
  ASSERT_EQ(childOfKind<PopRebornLayer>(hud), nullptr);
  ASSERT_NE(childOfKind<PopResultLayer>(hud), nullptr);
  for (int frame = 0; frame < 88; ++frame) {
    tap(kRevive);
    ASSERT_NE(GameBLL::getInstanceIfExists(), nullptr) << "left at frame " << frame;
    frames(1);
  }
  frames(10);
  tap(kBack);
  EXPECT_EQ(GameBLL::getInstanceIfExists(), nullptr);
  director->mainLoop();
  EXPECT_NE(director->getRunningScene(), stageScene);
}

// A damaged saved level plays as the shipped one under a message. The clock
// shows the limit from the first frame and stands still, like the rest of
// the stage, until the message's own button lets the stage run; the pause
// button under it is not reached.
TEST_F(HudStageTest, TheClockShowsTheLimitAndStandsStillUnderTheDamagedLevelMessage) {
  scratch.dir.write("2.03/levels/hero.plist", "\x01 not a level");
  kite::FileUtils::getInstance()->purgeCachedEntries();
  startStage();
  auto* clock = dynamic_cast<kite::ui::TextBMFont*>(kite::ui::Helper::seekWidgetByName(hud->getUIRoot(), "text_time"));
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->getString(), "01:40");
  PopConfirmLayer* box = childOfKind<PopConfirmLayer>(hud);
  ASSERT_NE(box, nullptr);

  const kite::Vec2 heroAt = controller->getHero()->getPosition();
  director->mainLoop();
  tap(kPauseButton);
  frames(6 * 60);
  EXPECT_EQ(childOfKind<PauseLayer>(hud), nullptr);
  EXPECT_EQ(clock->getString(), "01:40");
  EXPECT_EQ(controller->getLeftTime(), 100);
  EXPECT_EQ(controller->getHero()->getPosition(), heroAt);

  kite::ui::Widget* ok = kite::ui::Helper::seekWidgetByName(box->getRoot(), "btn_ok");
  ASSERT_NE(ok, nullptr);
  tap(ok->convertToWorldSpace(kite::Vec2(ok->getContentSize().width / 2, ok->getContentSize().height / 2)));
  EXPECT_EQ(childOfKind<PopConfirmLayer>(hud), nullptr);
  EXPECT_EQ(state(), GameStateRun::Instance());
  frames(70);
  EXPECT_EQ(clock->getString(), "01:39");
}

}  // namespace hud_stage_test
