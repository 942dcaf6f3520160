// A generated stage played headless: the hero, driven only by the control
// word, runs over the land, collects two coins and a star, and wins at the
// exit once; and its armature is drawn where its body is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeroArmature.h"
#include "data/DialogBLL.h"
#include "data/LevelBLL.h"
#include "data/PlayerModelBLL.h"
#include "data/SoundBLL.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/hero/HeroStageTestSupport.h"
#include "game/hero/HeroTestSupport.h"
#include "hud/IUIControl.h"
#include "stage/GameLayer.h"
#include "stage/GameStates.h"
#include "stage/LevelSelectInfo.h"
#include "renderer/PictureTestSupport.h"

namespace hero_stage_test {

using hero_test_support::HeroRecordingHud;
using stage_test_support::levelEntity;

using hero_stage_support::groundLine;
using hero_stage_support::startHeroStage;
using hero_stage_support::writeHeroStage;

using HeroStageTest = hero_stage_support::PackStageTest;

TEST_F(HeroStageTest, RunningRightCollectsThePickupsAndWinsOnce) {
  writeHeroStage(resources(), scratch,
                 {groundLine(), levelEntity("HeroBase", 100, 120), levelEntity("EntityGoldCoin", 300, 110),
                  levelEntity("EntityGoldCoin", 360, 110), levelEntity("EntityStar", 450, 110),
                  levelEntity("EntityExit", 700, 130)});
  HeroRecordingHud* hud = HeroRecordingHud::create();
  kite::Scene* scene = startHeroStage(hud);
  ASSERT_NE(scene, nullptr);
  director->runWithScene(scene);
  director->mainLoop();
  GameBLL* controller = GameBLL::getInstance();
  ASSERT_NE(controller->getHero(), nullptr);

  controller->setKeyByTouchEvent(IUIControl::kRightBit, kite::ui::Widget::TouchEventType::BEGAN);
  int frame = 0;
  for (; frame < 600 && hud->winResults == 0; ++frame) director->getScheduler()->update(hero_test_support::kFrame);
  EXPECT_EQ(hud->winResults, 1);
  // 600 px at 4 m/s (128 px/s) is under five seconds.
  EXPECT_LT(frame, 300);
  EXPECT_EQ(controller->getGoldCount(), 2);
  EXPECT_EQ(controller->getStarCount(), 1);
  EXPECT_EQ(controller->getStateMachine()->getCurrentState(), GameStateFinish::Instance());
  EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->Gold, 2);
  // Left and right over the exit: the stage stays won once.
  for (int i = 0; i < 120; ++i) director->getScheduler()->update(hero_test_support::kFrame);
  controller->setKeyByTouchEvent(IUIControl::kLeftBit, kite::ui::Widget::TouchEventType::BEGAN);
  for (int i = 0; i < 120; ++i) director->getScheduler()->update(hero_test_support::kFrame);
  EXPECT_EQ(hud->winResults, 1);
}

class HeroStagePictureTest : public hero_stage_support::PackStagePictureTest {
 protected:
  HeroStagePictureTest() : PackStagePictureTest(320, 240, 320, 240) {}
};

// The hero stands on the land; its armature, drawn in the sheet's colour,
// covers the body's box around the body's position and nothing beside it.
TEST_F(HeroStagePictureTest, StandingHeroIsDrawnAtItsBody) {
  writeHeroStage(resources(), scratch, {groundLine(), levelEntity("HeroBase", 160, 140)});
  HeroRecordingHud* hud = HeroRecordingHud::create();
  // The HUD's joypad would cover the corner the hero stands in.
  hud->setVisible(false);
  kite::Scene* scene = startHeroStage(hud);
  ASSERT_NE(scene, nullptr);
  runScene(scene);
  kite::Director::getInstance()->mainLoop();
  for (int i = 0; i < 60; ++i) kite::Director::getInstance()->getScheduler()->update(hero_test_support::kFrame);
  renderFrame();

  HeroBase* hero = GameBLL::getInstance()->getHero();
  ASSERT_NE(hero, nullptr);
  ASSERT_EQ(hero->getActionState(), HeroActionState::Stand);
  // Resting on the land: the body's centre half its height above y 64.
  const b2Vec2 body = hero->getBody()->GetPosition();
  EXPECT_NEAR(body.y * 32, 64 + hero_test_support::kHeroHalfHeight, 1.0f);
  const kite::Vec2 centre = hero->getParent()->convertToWorldSpace(kite::Vec2(body.x * 32, body.y * 32));
  const kite::Color4B fill = animation_pack_test_support::signatureColour(respack::kHeroSheetPicture);
  ASSERT_EQ(fill.a, 255);
  const int x = static_cast<int>(centre.x);
  const int y = static_cast<int>(centre.y);
  const kite::Color4B none = pixel(x + 60, y);
  ASSERT_FALSE(none == fill);
  expectProbes({{"body centre", x, y, fill},
                {"near the feet", x, y - 40, fill},
                {"near the head", x, y + 40, fill},
                {"beside the body", x + 40, y, none},
                {"below the feet", x, y - 50, none}},
               "hero_on_land");
}

}  // namespace hero_stage_test
