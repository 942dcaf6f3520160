// The HUD drawn over a generated stage on the offscreen context: the
// joypad's pad and knob, the two bars at half and the pause button show
// their picture's signature colour where the layout puts them; the jump and
// skill buttons, translucent, show theirs over what lies beneath, spikes
// on the ground included; the result popup shows its title and its outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PackPaths.h"
#include "SkeletonFiles.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/hero/HeroStageTestSupport.h"
#include "entities/EntityRig.h"
#include "game/screens/ScreenTestSupport.h"
#include "hud/GameUILayer.h"
#include "hud/PopResultLayer.h"

namespace hud_picture_test {

using animation_pack_test_support::signatureColour;
using screen_test_support::probeable;
using stage_test_support::levelEntity;

// Half a pixel per design point.
class HudPictureTest : public hero_stage_support::PackStagePictureTest {
 protected:
  HudPictureTest() : PackStagePictureTest(640, 360, 1280, 720) {}

  // A probe at a design point.
  Probe at(const char* where, float x, float y, const std::string& picture) const {
    return {where, static_cast<int>(x / 2), static_cast<int>(y / 2), signatureColour(picture)};
  }

  // The stage drawn with the HUD for the level's entities; answers the HUD.
  GameUILayer* showStage(const std::vector<kite::Value>& entities) {
    hero_stage_support::writeHeroStage(resources(), scratch, entities);
    kite::Scene* scene = hero_stage_support::startHeroStage();
    if (scene == nullptr) return nullptr;
    runScene(scene);
    kite::Director::getInstance()->mainLoop();
    return GameBLL::getInstance()->getGameUILayer();
  }

  // The frame's colour at a design point.
  kite::Color4B seenAt(float x, float y) const { return pixel(static_cast<int>(x / 2), static_cast<int>(y / 2)); }

  // A resting jump or skill button's picture drawn over the colour beneath,
  // at the buttons' resting opacity of 150.
  static kite::Color4B restingOver(const std::string& picture, const kite::Color4B& under) {
    const kite::Color4B over = signatureColour(picture);
    const float a = 150 / 255.0f;
    auto mix = [a](int top, int bottom) { return static_cast<uint8_t>(std::lround(a * top + (1 - a) * bottom)); };
    return kite::Color4B(mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255);
  }
};

TEST_F(HudPictureTest, JoypadBarsAndButtonsOverTheStage) {
  GameUILayer* hud = showStage({hero_stage_support::groundLine(), levelEntity("HeroBase", 640, 120)});
  ASSERT_NE(hud, nullptr);
  // The bars take a percent once drawn at their size.
  hud->setHpPercent(50);
  hud->setSkillPercent(50);
  hud->setVisible(false);
  renderFrame();
  const kite::Color4B underJump = seenAt(1180, 110);
  const kite::Color4B underSkill = seenAt(1030, 110);
  hud->setVisible(true);
  renderFrame();

  const std::string ui = "KiteRes/imgs/ui/";
  const std::string bars = "KiteRes/imgs/hud/";
  const std::string skill = respack::skillIconPath(0, 1, false);
  // The bars run from x 168 to 424: filled to 296, their frame beyond.
  // The joypad centres on (170, 150), its right arrow 43 points out.
  // The skill icon lies on its translucent ring.
  expectColours({at("pad", 195, 125, ui + "btn_controller01.png"),
                 at("knob", 170, 150, ui + "btn_controller02.png"),
                 at("right arrow", 210, 150, ui + "btn_controller03.png"),
                 at("hit points", 232, 650, bars + "bar_hp.png"),
                 at("beyond the hit points", 360, 650, bars + "bar_bg.png"),
                 at("skill energy", 232, 610, bars + "bar_skill.png"),
                 at("beyond the skill energy", 360, 610, bars + "bar_bg.png"),
                 at("pause", 1220, 670, bars + "btn_pause.png"),
                 {"jump", 590, 55, restingOver(bars + "btn_jump.png", underJump)},
                 {"skill", 515, 55, restingOver(skill, restingOver(bars + "pic_special_bg.png", underSkill))}},
                "hud_over_stage", 3);
}

// Spikes on the ground under the JUMP button, where the camera brings what
// lies ahead of the hero: they show through the button, which shows too.
TEST_F(HudPictureTest, SpikesUnderTheJumpButtonShowThroughIt) {
  GameUILayer* hud = showStage({hero_stage_support::groundLine(), levelEntity("HeroBase", 640, 120),
                                levelEntity("EntityRig", 1180, 70)});
  ASSERT_NE(hud, nullptr);
  const std::string jump = "KiteRes/imgs/hud/btn_jump.png";
  ASSERT_TRUE(probeable(EntityRig::kPicture));
  ASSERT_TRUE(probeable(jump));
  // Below the button's lettering, inside the spike's triangle (46 to 94 high).
  const kite::Vec2 point(1180, 58);
  hud->setVisible(false);
  renderFrame();
  expectColours({at("the spike alone", point.x, point.y, EntityRig::kPicture)}, "spike_without_hud", 2);
  hud->setVisible(true);
  renderFrame();
  expectColours({{"the spike under the button", static_cast<int>(point.x / 2), static_cast<int>(point.y / 2),
                  restingOver(jump, signatureColour(EntityRig::kPicture))}},
                "spike_under_jump", 3);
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
