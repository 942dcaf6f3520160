// The generated stage played with each fairy: the hero wins with its fairy
// following and its skill fired on the way; the strike's reach against the
// level's enemies; and the fairy drawn behind and above the hero.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "HeroArmature.h"
#include "entities/EntityFactory.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/hero/FairyTestSupport.h"
#include "game/hero/HeroStageTestSupport.h"
#include "hero/YellowCard.h"
#include "hud/IUIControl.h"
#include "stage/GameLayer.h"
#include "stage/LevelConfigInfo.h"

namespace fairy_stage_test {

using fairy_test_support::FairyRecordingHud;
using hero_stage_support::groundLine;
using stage_test_support::levelEntity;

// A stand-in enemy of any type ("kind"), counting the kills it receives.
class FairyStrikeTarget : public EntityBase {
 public:
  static FairyStrikeTarget* create() {
    return kite::finishCreate(new (std::nothrow) FairyStrikeTarget(), [](FairyStrikeTarget* e) { return e->init(); });
  }
  void loadConfig(kite::ValueMap& config) override {
    EntityBase::loadConfig(config);
    type = config["kind"].asInt();
    setName(config["label"].asString());
  }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float /*degrees*/) override {}
  int getType() override { return type; }
  void onKilled() override { ++kills; }

  int kills = 0;

 private:
  int type = 0;
};

KITE_REGISTER_ENTITY(FairyStrikeTarget)

// The stage's map and level, and its data file with the fairies, the
// player's choosing `fairy`, whose energy is 100 when full.
inline void writeFairyStage(const std::string& resources, const game_test_support::ScratchWritable& scratch,
                            int fairy, const std::vector<kite::Value>& entities) {
  hero_stage_support::writeHeroStage(resources, scratch, entities);
  std::ifstream written(scratch.dataFile(), std::ios::binary);
  const std::string stage((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  scratch.writeDataFile(fairy_test_support::withFairies(stage, fairy, 100.0f));
}

class FairyStageTest : public hero_stage_support::PackStageTest {
 protected:
  // Runs the stage's scene; its hero, or null.
  HeroBase* runStage(GameUILayer* hud) {
    kite::Scene* scene = hero_stage_support::startHeroStage(hud);
    if (scene == nullptr) return nullptr;
    director->runWithScene(scene);
    director->mainLoop();
    return GameBLL::getInstance()->getHero();
  }
  // n frames of the scheduler: the controller, actions and animations.
  void play(int frames) {
    for (int i = 0; i < frames; ++i) director->getScheduler()->update(hero_test_support::kFrame);
  }
};

class FairyStagePlayTest : public FairyStageTest, public ::testing::WithParamInterface<int> {};

TEST_P(FairyStagePlayTest, StageIsWonWithTheFairyFiringItsSkill) {
  const int fairy = GetParam();
  writeFairyStage(resources(), scratch, fairy,
                  {groundLine(), levelEntity("HeroBase", 100, 120), levelEntity("EntityGoldCoin", 300, 110),
                   levelEntity("EntityExit", 900, 130)});
  FairyRecordingHud* hud = FairyRecordingHud::create();
  HeroBase* hero = runStage(hud);
  ASSERT_NE(hero, nullptr);
  GameBLL* controller = GameBLL::getInstance();
  PetBase* pet = hero->getPet();
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(pet->getSkillMode(), fairy);
  EXPECT_EQ(pet->getParent(), controller->getGameLayer());

  controller->setKeyByTouchEvent(IUIControl::kRightBit, kite::ui::Widget::TouchEventType::BEGAN);
  play(60);
  // The HUD's skill button: its touch phases, then the release.
  hero->onPetSkillTouch(0);
  play(20);
  hero->onPetSkillTouch(2);
  hero->releasePetSkill();
  if (fairy == 2) {
    int cards = 0;
    for (kite::Node* child : controller->getGameLayer()->getChildren())
      cards += dynamic_cast<YellowCard*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(cards, 1);
  }
  play(10);
  EXPECT_LT(pet->getSpriteModel().Energy, 100.0f);
  int frame = 0;
  for (; frame < 900 && hud->winResults == 0; ++frame) play(1);
  EXPECT_EQ(hud->winResults, 1);
  EXPECT_EQ(controller->getGoldCount(), 1);
  // Behind and above the hero, which it follows.
  EXPECT_LT(pet->getPositionX(), hero->getPositionX());
  EXPECT_GT(pet->getPositionY(), hero->getPositionY() + 50.0f);
}

INSTANTIATE_TEST_SUITE_P(EachFairy, FairyStagePlayTest, ::testing::Values(0, 1, 2, 3));

TEST_F(FairyStageTest, StrikeKillsTheEnemiesInReachOfTheHerosFacing) {
  const float hx = 400.0f;
  const float hy = 64.0f + hero_test_support::kHeroHalfHeight;
  struct Target {
    std::string label;
    int kind;
    float dx;
    float dy;
    int killedFacingRight;
    int killedFacingLeft;
  };
  // dx and dy from the hero, on the screen; the strike measures them in the
  // hero's facing frame.
  const std::vector<Target> targets = {
      {"slime 500 behind", 12, -500, 0, 1, 0}, {"slime 120 ahead", 12, 120, 0, 0, 1},
      {"slime 200 below", 12, 0, -200, 1, 0},  {"rabbit 200 above", 8, 0, 200, 0, 1},
      {"shooter at 100", 7, 100, 0, 1, 1},     {"cloud up ahead", 9, 50, 150, 1, 1},
      {"coin in reach", 13, 0, 0, 0, 0},
  };
  std::vector<kite::Value> entities = {groundLine(), levelEntity("HeroBase", hx, hy + 1)};
  for (const Target& t : targets)
    entities.push_back(levelEntity("FairyStrikeTarget", hx + t.dx, hy + t.dy,
                                   {{"kind", kite::Value(t.kind)}, {"label", kite::Value(t.label)}}));
  writeFairyStage(resources(), scratch, 1, entities);
  FairyRecordingHud* hud = FairyRecordingHud::create();
  HeroBase* hero = runStage(hud);
  ASSERT_NE(hero, nullptr);
  GameBLL* controller = GameBLL::getInstance();
  play(60);
  ASSERT_NEAR(hero->getPositionX(), hx, 0.5f);
  ASSERT_NEAR(hero->getPositionY(), hy, 1.5f);

  auto kills = [&]() {
    std::map<std::string, int> counted;
    for (EntityBase* entity : controller->getLevelConfig()->getEntities())
      if (auto* target = dynamic_cast<FairyStrikeTarget*>(entity)) counted[target->getName()] = target->kills;
    return counted;
  };
  hero->releasePetSkill();
  play(60);
  std::map<std::string, int> afterRight = kills();
  hero->move(-1);
  hero->releasePetSkill();
  play(60);
  std::map<std::string, int> afterLeft = kills();
  for (const Target& t : targets) {
    SCOPED_TRACE(t.label);
    EXPECT_EQ(afterRight[t.label], t.killedFacingRight);
    EXPECT_EQ(afterLeft[t.label] - afterRight[t.label], t.killedFacingLeft);
  }
}

class FairyStagePictureTest : public hero_stage_support::PackStagePictureTest {
 protected:
  FairyStagePictureTest() : PackStagePictureTest(320, 240, 320, 240) {}
};

// The standing hero faces right: its fairy settles 50 px behind and 100 px
// above it, drawn in its skeleton's colour, with the hero's own colour
// below.
TEST_F(FairyStagePictureTest, FairyIsDrawnBehindAndAboveTheHero) {
  // Land low enough that the fairy stays inside the 240 px window.
  writeFairyStage(resources(), scratch, 0,
                  {levelEntity("EntityLand", 0, 10, {{"x1", kite::Value(3840.0f)}, {"y1", kite::Value(10.0f)}}),
                   levelEntity("HeroBase", 160, 56)});
  FairyRecordingHud* hud = FairyRecordingHud::create();
  // The HUD's joypad would cover the corner the hero stands in.
  hud->setVisible(false);
  kite::Scene* scene = hero_stage_support::startHeroStage(hud);
  ASSERT_NE(scene, nullptr);
  runScene(scene);
  kite::Director::getInstance()->mainLoop();
  for (int i = 0; i < 900; ++i) kite::Director::getInstance()->getScheduler()->update(hero_test_support::kFrame);
  renderFrame();

  HeroBase* hero = GameBLL::getInstance()->getHero();
  ASSERT_NE(hero, nullptr);
  PetBase* pet = hero->getPet();
  ASSERT_NE(pet, nullptr);
  EXPECT_NEAR(pet->getPositionX(), hero->getPositionX() - 50.0f, 0.5f);
  EXPECT_NEAR(pet->getPositionY(), hero->getPositionY() + 100.0f, 0.5f);

  const kite::Color4B fairyFill = animation_pack_test_support::signatureColour("rig/fairy01_animate/skeleton.png");
  const kite::Color4B heroFill = animation_pack_test_support::signatureColour(respack::kHeroSheetPicture);
  ASSERT_EQ(fairyFill.a, 255);
  ASSERT_FALSE(fairyFill == heroFill);
  const kite::Vec2 fairyAt = pet->getParent()->convertToWorldSpace(pet->getPosition());
  const kite::Vec2 heroAt = hero->getParent()->convertToWorldSpace(hero->getPosition());
  const int fx = static_cast<int>(fairyAt.x);
  const int fy = static_cast<int>(fairyAt.y);
  const int hx = static_cast<int>(heroAt.x);
  const int hy = static_cast<int>(heroAt.y);
  ASSERT_GT(hy, 45);
  ASSERT_LT(fy + 40, 240);
  const kite::Color4B none = pixel(fx, fy + 40);
  ASSERT_FALSE(none == fairyFill);
  expectProbes({{"fairy centre", fx, fy, fairyFill},
                {"fairy left", fx - 15, fy, fairyFill},
                {"fairy right", fx + 15, fy, fairyFill},
                {"above the fairy", fx, fy + 40, none},
                {"hero centre", hx, hy, heroFill},
                {"above the hero's head", hx, hy + 50, none}},
               "fairy_behind_hero");
}

}  // namespace fairy_stage_test
