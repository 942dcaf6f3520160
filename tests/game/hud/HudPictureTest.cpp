// The HUD drawn over a generated stage on the offscreen context: the
// joypad's pad and knob, the two bars at half, and the pause, jump and
// skill buttons each show their picture's signature colour where the
// layout puts them; the result popup shows its title and its outcome.
#include <gtest/gtest.h>

#include "PackPaths.h"
#include "SkeletonFiles.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/hero/HeroStageTestSupport.h"
#include "hud/GameUILayer.h"
#include "hud/PopResultLayer.h"

namespace hud_picture_test {

using animation_pack_test_support::signatureColour;
using stage_test_support::levelEntity;

// Half a pixel per design point.
class HudPictureTest : public hero_stage_support::PackStagePictureTest {
 protected:
  HudPictureTest() : PackStagePictureTest(640, 360, 1280, 720) {}

  // A probe at a design point.
  Probe at(const char* where, float x, float y, const std::string& picture) const {
    return {where, static_cast<int>(x / 2), static_cast<int>(y / 2), signatureColour(picture)};
  }
};

TEST_F(HudPictureTest, JoypadBarsAndButtonsOverTheStage) {
  hero_stage_support::writeHeroStage(resources(), scratch,
                                     {hero_stage_support::groundLine(), levelEntity("HeroBase", 640, 120)});
  kite::Scene* scene = hero_stage_support::startHeroStage();
  ASSERT_NE(scene, nullptr);
  GameUILayer* hud = GameBLL::getInstance()->getGameUILayer();
  ASSERT_NE(hud, nullptr);
  runScene(scene);
  kite::Director::getInstance()->mainLoop();
  // The bars take a percent once drawn at their size.
  hud->setHpPercent(50);
  hud->setSkillPercent(50);
  renderFrame();

  const std::string ui = "KiteRes/imgs/ui/";
  const std::string bars = "KiteRes/imgs/hud/";
  // The bars run from x 168 to 424: filled to 296, their frame beyond.
  // The joypad centres on (170, 150), its right arrow 43 points out.
  expectColours({at("pad", 195, 125, ui + "btn_controller01.png"),
                 at("knob", 170, 150, ui + "btn_controller02.png"),
                 at("right arrow", 210, 150, ui + "btn_controller03.png"),
                 at("hit points", 232, 650, bars + "bar_hp.png"),
                 at("beyond the hit points", 360, 650, bars + "bar_bg.png"),
                 at("skill energy", 232, 610, bars + "bar_skill.png"),
                 at("beyond the skill energy", 360, 610, bars + "bar_bg.png"),
                 at("pause", 1220, 670, bars + "btn_pause.png"),
                 at("jump", 1180, 110, bars + "btn_jump.png"),
                 at("skill", 1030, 110, respack::skillIconPath(0, 1, false))},
                "hud_over_stage", 2);
}

// Settled, the result popup shows its title above the win or the fail
// animation, and the animation's page beneath it.
TEST_F(HudPictureTest, ResultTitleShowsAboveTheOutcome) {
  kite::Director* director = kite::Director::getInstance();
  kite::Scene* scene = kite::Scene::create();
  runScene(scene);
  director->mainLoop();
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "fail");
    PopResultLayer* popup = PopResultLayer::create();
    ASSERT_NE(popup, nullptr);
    if (win) {
      popup->showWinAnimation();
    } else {
      popup->showFailAnimation();
    }
    scene->addChild(popup);
    // Past the drop-in (1.5 s) and the animation's growth (1 s).
    for (int i = 0; i < 20; ++i) director->getScheduler()->update(0.1f);
    renderFrame();
    const std::string page = respack::skeletonPagePath(win ? "Success_animation" : "Fail_animation");
    expectColours({at("title", 640, 665, "KiteRes/imgs/result/pic_title.png"), at("outcome", 640, 510, page)},
                  win ? "result_title_win" : "result_title_fail", 2);
    popup->removeFromParentAndCleanup(true);
  }
}

}  // namespace hud_picture_test
