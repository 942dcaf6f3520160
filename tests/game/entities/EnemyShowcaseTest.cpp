// The generated showcase level, as the pack writes it, played with the
// strike fairy: the slime, the rabbit, the spider net and the rain cloud are
// built by the factory where the level places them, drawn there, and act:
// the strike kills the two enemies, and the cloud's drops slow the hero.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "entities/DynamicRainDrop.h"
#include "entities/EntityDynamicRabbit.h"
#include "entities/EntityDynamicSlime.h"
#include "entities/EntityRainyCloud.h"
#include "entities/EntitySpiderNet.h"
#include "game/InjectedClockAndRandom.h"
#include "game/data/AnimationPackTestSupport.h"
#include "game/hero/HeroStageTestSupport.h"
#include "game/hero/HeroTestSupport.h"
#include "hero/PetBase.h"
#include "stage/GameLayer.h"
#include "stage/LevelConfigInfo.h"

namespace enemy_showcase_test {

using hero_test_support::Held;
using hero_test_support::HeroRecordingHud;
using hero_test_support::kFrame;

// The showcase is main level 2 of the pack; its land runs at y 80.
constexpr int kShowcaseLevel = 2;
constexpr float kShowcaseGround = 80.0f;
constexpr int kStrikeFairy = 1;

// The pack's data file, with the player's fairy chosen.
inline std::string showcaseDataFile(int fairy) {
  std::ifstream file(pack_test_support::packPath("data/data.db"), std::ios::binary);
  game_test_support::DataFileBytes bytes;
  bytes.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  bytes.putI32(data_file_layout::kPlayerRegion.offset + data_file_layout::player::kSpriteIndex, fairy);
  return bytes.str();
}

// The first entity of the class in the level's list, or null.
template <class T>
T* findInLevel() {
  for (EntityBase* entity : GameBLL::getInstance()->getLevelConfig()->getEntities())
    if (auto* found = dynamic_cast<T*>(entity)) return found;
  return nullptr;
}

inline bool inLevel(EntityBase* entity) {
  return GameBLL::getInstance()->getLevelConfig()->getEntities().contains(entity);
}

// The showcase's scene with the HUD given to a new controller, or null.
inline kite::Scene* startShowcase(GameUILayer* hud) {
  GameBLL::getInstance()->setGameUILayer(hud);
  LevelSelectInfo* info = LevelSelectInfo::create();
  info->LevelIndex = kShowcaseLevel;
  info->Difficulty = 0;
  return GameBLL::getInstance()->createGameScene(info);
}

class EnemyShowcaseTest : public hero_stage_support::PackStageTest {
 protected:
  void SetUp() override {
    PackStageTest::SetUp();
    if (HasFatalFailure()) return;
    scratch.writeDataFile(showcaseDataFile(kStrikeFairy));
  }

  // n frames of the scheduler: the controller, actions and animations.
  void play(int frames) {
    for (int i = 0; i < frames; ++i) director->getScheduler()->update(kFrame);
  }

  // Stands the hero on the land at x, still.
  void moveHero(HeroBase* hero, float x) {
    hero->getBody()->SetTransform(ZQBox2d::pixelsToMetres(kite::Vec2(x, kShowcaseGround + 60)), 0);
    hero->getBody()->SetLinearVelocity(b2Vec2(0, 0));
  }
};

TEST_F(EnemyShowcaseTest, StrikeKillsTheEnemiesAndTheCloudRainsOnTheHero) {
  // Drops fall from the cloud's middle.
  game_test_support::InjectedClockAndRandom random({nullptr, [] { return 0x40000000; }});
  kite::Scene* scene = startShowcase(HeroRecordingHud::create());
  ASSERT_NE(scene, nullptr);
  director->runWithScene(scene);
  director->mainLoop();
  HeroBase* hero = GameBLL::getInstance()->getHero();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->getPet(), nullptr);
  Held<EntityDynamicSlime> slime(findInLevel<EntityDynamicSlime>());
  Held<EntityDynamicRabbit> rabbit(findInLevel<EntityDynamicRabbit>());
  ASSERT_NE(slime.get(), nullptr);
  ASSERT_NE(rabbit.get(), nullptr);
  ASSERT_NE(findInLevel<EntitySpiderNet>(), nullptr);
  ASSERT_NE(findInLevel<EntityRainyCloud>(), nullptr);

  play(30);
  EXPECT_EQ(slime->getState(), EntityDynamicSlime::SlimeState::Walk);
  EXPECT_FALSE(rabbit->getContacts().empty());

  // Both lie within the strike's reach of a hero at x 1800 facing right.
  moveHero(hero, 1800);
  play(2);
  hero->getPet()->getSpriteModel().Energy = 100;
  hero->releasePetSkill();
  play(60);
  EXPECT_FALSE(inLevel(slime.get()));
  EXPECT_FALSE(inLevel(rabbit.get()));
  EXPECT_EQ(slime->getBody(), nullptr);
  EXPECT_EQ(rabbit->getBody(), nullptr);
  // The rabbit fades out within half a second; the slime spins away.
  play(30);
  EXPECT_EQ(rabbit->getParent(), nullptr);
  EXPECT_NE(slime->getParent(), nullptr);
  EXPECT_NE(slime->getRotation(), 0.0f);
  play(200);
  EXPECT_EQ(slime->getParent(), nullptr);

  // Under the cloud a drop falls on the hero: slowed while inside it, and
  // free again once it has splashed.
  moveHero(hero, 2112);
  HeroBuffManager* buffs = HeroBuffManager::getInstance();
  bool slowed = false;
  for (int i = 0; i < 400 && !(slowed && buffs->getBuffs().empty()); ++i) {
    play(1);
    slowed = slowed || buffs->getTotalSpeed() < 0.0f;
  }
  EXPECT_TRUE(slowed);
  play(60);
  EXPECT_TRUE(buffs->getBuffs().empty());
  EXPECT_EQ(buffs->getTotalSpeed(), 0.0f);
}

class EnemyShowcasePictureTest : public hero_stage_support::PackStagePictureTest {
 protected:
  EnemyShowcasePictureTest() : PackStagePictureTest(320, 240, 320, 240) {}
  void SetUp() override {
    PackStagePictureTest::SetUp();
    if (HasFatalFailure()) return;
    scratch.writeDataFile(showcaseDataFile(kStrikeFairy));
  }
};

// Each object in turn brought to the middle of the window by moving the play
// layer: its picture's colour shows at its middle, and not just above its
// picture. Only the slime's picture stands above its node, on its feet.
TEST_F(EnemyShowcasePictureTest, ObjectsAreDrawnWhereTheLevelPutsThem) {
  // The HUD's widgets would cover the objects.
  HeroRecordingHud* hud = HeroRecordingHud::create();
  hud->setVisible(false);
  kite::Scene* scene = startShowcase(hud);
  ASSERT_NE(scene, nullptr);
  runScene(scene);
  kite::Director* director = kite::Director::getInstance();
  director->mainLoop();
  director->getScheduler()->update(kFrame);
  // Drawn as they stand: the game no longer moves the layer.
  director->pause();
  GameLayer* layer = GameBLL::getInstance()->getGameLayer();
  ASSERT_NE(layer, nullptr);

  const struct {
    const char* name;
    EntityBase* entity;
    const char* picture;
    float placedX;
    float halfHeight;
    // From the node up to the picture's middle.
    int middleAbove;
  } objects[] = {
      {"rabbit", findInLevel<EntityDynamicRabbit>(), "KiteRes/Armatures/RabbitArmatures/line_stand.png", 1088, 48, 0},
      {"slime", findInLevel<EntityDynamicSlime>(), "rig/slime/skeleton.png", 1600, 32, 15 + 32},
      {"net", findInLevel<EntitySpiderNet>(), EntitySpiderNet::kPicture, 1856, 48, 0},
      {"cloud", findInLevel<EntityRainyCloud>(), EntityRainyCloud::kPicture, 2112, 24, 0},
  };
  for (const auto& o : objects) {
    SCOPED_TRACE(o.name);
    ASSERT_NE(o.entity, nullptr);
    // Where the level file puts it: one class every 128 px.
    EXPECT_NEAR(o.entity->getPositionX(), o.placedX, 1.0f);
    const kite::Color4B fill = animation_pack_test_support::signatureColour(o.picture);
    ASSERT_EQ(fill.a, 255);
    const kite::Vec2 at = o.entity->getPosition();
    layer->setPosition(kite::Vec2(frameWidth / 2 - at.x, frameHeight / 2 - at.y));
    renderFrame();
    const int x = frameWidth / 2;
    const int y = frameHeight / 2 + o.middleAbove;
    const kite::Color4B above = pixel(x, y + static_cast<int>(o.halfHeight) + 12);
    EXPECT_FALSE(above == fill);
    expectProbes({{o.name, x, y, fill}}, std::string("enemy_showcase_") + o.name);
  }
}

}  // namespace enemy_showcase_test
