// A generated stage played headless: the hero, driven only by the control
// word, runs over the land, collects two coins and a star, and wins at the
// exit once; and its armature is drawn where its body is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationPackTestSupport.h"
#include "DialogBLL.h"
#include "GameLayer/GameLayer.h"
#include "GameStates.h"
#include "HeroTestSupport.h"
#include "IUIControl.h"
#include "LevelBLL.h"
#include "LevelSelectInfo.h"
#include "PlayerModelBLL.h"
#include "SoundBLL.h"
#include "renderer/PictureTestSupport.h"
#include "HeroArmature.h"

namespace hero_stage_test {

using hero_test_support::HeroRecordingHud;
using stage_test_support::LevelRecord;
using stage_test_support::levelEntity;

constexpr int kStage = 1;

// Writes the map and the level of a one-child stage under `resources`, and
// the data file; the level's entities are given.
inline void writeHeroStage(const std::string& resources, const game_test_support::ScratchWritable& scratch,
                           const std::vector<kite::Value>& entities) {
  kite::FileUtils::getInstance()->createDirectory(resources + "maps");
  kite::FileUtils::getInstance()->createDirectory(resources + "levels");
  ASSERT_TRUE(stage_test_support::writeMap(resources + "maps/wide.ksb", 3840, 720));
  ASSERT_TRUE(stage_test_support::writeLevelFile(resources + "levels/hero.plist", entities));
  std::vector<LevelRecord> levels(3);
  levels[0] = {-2, -1, -1};
  levels[1] = {-1, 0, 1, 100};
  levels[2] = {kStage, 0, 0, 0, "maps/wide.ksb", "levels/hero.plist"};
  scratch.writeDataFile(hero_test_support::heroDataFile(levels));
}

inline kite::Value groundLine() {
  return levelEntity("EntityLand", 0, 64, {{"x1", kite::Value(3840.0f)}, {"y1", kite::Value(64.0f)}});
}

using hero_test_support::tearDownStage;

inline kite::Scene* startHeroStage(HeroRecordingHud* hud) { return hero_test_support::startStage(hud, kStage); }

class HeroStageTest : public stage_test_support::StageTest {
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

class HeroStagePictureTest : public kite_test::PictureTest {
 protected:
  HeroStagePictureTest() : PictureTest(320, 240) {}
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

  game_test_support::ScratchWritable scratch;
};

// The hero stands on the land; its armature, drawn in the sheet's colour,
// covers the body's box around the body's position and nothing beside it.
TEST_F(HeroStagePictureTest, StandingHeroIsDrawnAtItsBody) {
  writeHeroStage(resources(), scratch, {groundLine(), levelEntity("HeroBase", 160, 140)});
  HeroRecordingHud* hud = HeroRecordingHud::create();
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
