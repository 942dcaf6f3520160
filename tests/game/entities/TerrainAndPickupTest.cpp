// Tiled blocks, ice and ladders, stars and gold coins on a real world with
// the hero: their bodies, what they let through, and collecting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZQActionTimeLine.h"
#include "entities/EntityBlock.h"
#include "entities/EntityExit.h"
#include "entities/EntityFactory.h"
#include "entities/EntityGoldCoin.h"
#include "entities/EntityIceLand.h"
#include "entities/EntityLadder.h"
#include "entities/EntityStar.h"
#include "entities/GameEnum.h"
#include "game/entities/TestEntity.h"
#include "game/hero/HeroTestSupport.h"
#include "hud/IUIControl.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/NotificationCenter.h"
#include "platform/FileUtils.h"
#include "platform/TempDir.h"
#include "renderer/Image.h"
#include "renderer/PictureTestSupport.h"
#include "renderer/TextureCache.h"

namespace terrain_and_pickup_test {

using hero_test_support::HeroWorldTest;

class WinCounter : public kite::Ref {
 public:
  void onWin(kite::Ref* /*sender*/) { ++wins; }
  int wins = 0;
};

class TerrainAndPickupTest : public HeroWorldTest {
 protected:
  // A dynamic 1 × 1 m box of the given entity type, dropped at the point.
  b2Body* dropBox(int type, float x, float y) { return addTestBody(type, kite::Vec2(x, y), 0.5f); }

  static b2Vec2 fixtureSize(EntityBase* entity) {
    const b2AABB box = entity->getBody()->GetFixtureList()->GetAABB(0);
    return box.upperBound - box.lowerBound;
  }
};

TEST_F(TerrainAndPickupTest, FactoryBuildsTheSevenClassesWithTheirTypes) {
  const struct {
    const char* name;
    int type;
  } classes[] = {{"HeroBase", 0},  {"EntityBlock", 10}, {"EntityIceLand", 28}, {"EntityLadder", 6},
                 {"EntityExit", 1}, {"EntityStar", 17},  {"EntityGoldCoin", 13}};
  for (const auto& c : classes) {
    EntityBase* entity = createEntityByClassName(c.name);
    ASSERT_NE(entity, nullptr) << c.name;
    // Dropped without ever joining a stage: nothing may stay behind.
    EXPECT_EQ(entity->getType(), c.type) << c.name;
  }
}

TEST_F(TerrainAndPickupTest, TilesSizeTheirBodiesAndRoundTripTheirSize) {
  EntityBlock* block = EntityBlock::create();
  // A fresh block shows its texture once.
  EXPECT_EQ(block->getTileSize(), kite::Size(64, 64));
  kite::ValueMap config{{"x", kite::Value(320.0f)}, {"y", kite::Value(96.0f)}, {"TileWidth", kite::Value(200.0f)},
                        {"TileHeight", kite::Value(40.0f)}};
  block->loadConfig(config);
  place(block, 320, 96);
  EXPECT_EQ(block->getTileSprite()->getContentSize(), kite::Size(200, 40));
  const b2Vec2 size = fixtureSize(block);
  EXPECT_NEAR(size.x, 6.25f, 0.05f);
  EXPECT_NEAR(size.y, 1.25f, 0.05f);
  EXPECT_EQ(block->getBody()->GetType(), b2_staticBody);
  EXPECT_EQ(block->getBody()->GetPosition(), b2Vec2(10, 3));
  const b2Fixture* fixture = block->getBody()->GetFixtureList();
  EXPECT_EQ(fixture->GetFilterData().groupIndex, -11);
  EXPECT_EQ(fixture->GetFilterData().categoryBits, 4);
  EXPECT_FLOAT_EQ(fixture->GetFriction(), 1.0f);
  EXPECT_TRUE(block->containsPoint(kite::Vec2(220, 76)));
  EXPECT_FALSE(block->containsPoint(kite::Vec2(219, 76)));

  kite::ValueMap saved;
  block->saveConfig(saved);
  EntityBlock* copy = EntityBlock::create();
  copy->loadConfig(saved);
  EXPECT_EQ(copy->getTileSize(), kite::Size(200, 40));
  EXPECT_EQ(copy->getPosition(), kite::Vec2(320, 96));

  EntityIceLand* ice = place(EntityIceLand::create(), 0, 0);
  EXPECT_FLOAT_EQ(ice->getBody()->GetFixtureList()->GetFriction(), 0.003f);
  EntityLadder* ladder = place(EntityLadder::create(), 0, 0);
  EXPECT_TRUE(ladder->getBody()->IsFixedRotation());
  EXPECT_FLOAT_EQ(ladder->getBody()->GetFixtureList()->GetFriction(), 0.2f);
  EXPECT_EQ(ladder->getTileSize(), kite::Size(48, 128));
}

// Overlapping a block, a climbing hero falls freely through it; a standing
// one is pushed out.
TEST_F(TerrainAndPickupTest, OnlyAClimbingHeroPassesThroughABlock) {
  const struct {
    int state;
    bool passes;
  } cases[] = {{HeroActionState::Climb, true}, {HeroActionState::Stand, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    EntityBlock* block = EntityBlock::create();
    block->setTileSize(kite::Size(200, 40));
    place(block, 200 + 1000 * c.state, 100);
    HeroBase* walker = HeroBase::create();
    // Its feet in the block's upper half.
    walker->setPosition(kite::Vec2(200 + 1000 * c.state, 140));
    layer->addChild(walker);
    walker->createBody();
    walker->changeActionState(c.state);
    for (int i = 0; i < 10; ++i) controller->getBox2d()->step(hero_test_support::kFrame);
    const float freeFall = -30.0f * 10 * hero_test_support::kFrame;
    const float vy = walker->getBody()->GetLinearVelocity().y;
    if (c.passes) {
      EXPECT_NEAR(vy, freeFall, 0.05f);
    } else {
      EXPECT_GT(std::fabs(vy - freeFall), 1.0f);
    }
  }
}

TEST_F(TerrainAndPickupTest, LadderIsClimbedWithUpHeldAndStopsNothing) {
  placeLand(0, 4000, 64);
  EntityLadder* ladder = place(EntityLadder::create(), 200, 64 + 64);
  placeHero(200, 64 + hero_test_support::kHeroHalfHeight);
  frames(10);
  // Overlapping is not enough.
  EXPECT_FALSE(hero->inputRecord().isTouching(ladder));
  EXPECT_EQ(state(), HeroActionState::Stand);

  const float startY = hero->getPositionY();
  hold({IUIControl::kUpBit});
  frames(30);
  EXPECT_TRUE(hero->inputRecord().isTouching(ladder));
  EXPECT_EQ(state(), HeroActionState::Climb);
  EXPECT_EQ(hero->getCurrentAnimation(), "test_climb");
  EXPECT_GT(hero->getPositionY(), startY + 30);
  // Let go: the hero hangs where it is.
  release({IUIControl::kUpBit});
  frames(5);
  const float hangY = hero->getPositionY();
  frames(30);
  EXPECT_EQ(state(), HeroActionState::Climb);
  EXPECT_NEAR(hero->getPositionY(), hangY, 2.0f);

  // A box falls through a ladder as through air.
  place(EntityLadder::create(), 1000, 128);
  b2Body* box = dropBox(27, 1000, 150);
  for (int i = 0; i < 10; ++i) controller->getBox2d()->step(hero_test_support::kFrame);
  EXPECT_NEAR(box->GetLinearVelocity().y, -30.0f * 10 * hero_test_support::kFrame, 0.05f);
}

// The hero gets a second fixture, so the pickup meets it twice in one step.
TEST_F(TerrainAndPickupTest, StarAndCoinCountOnceEvenWithTwoContactsInOneStep) {
  placeLand(0, 4000, 64);
  placeHero(200, 64 + hero_test_support::kHeroHalfHeight);
  b2PolygonShape second;
  second.SetAsBox(0.3f, 0.3f, b2Vec2(0, 0.8f), 0);
  b2FixtureDef def;
  def.shape = &second;
  GameEnum::applyEntityFilter(def, hero);
  hero->getBody()->CreateFixture(&def);

  EntityStar* star = place(EntityStar::create(), 200, 120);
  EntityGoldCoin* coin = place(EntityGoldCoin::create(), 210, 130);
  // A box touching a coin leaves it be.
  EntityGoldCoin* boxed = place(EntityGoldCoin::create(), 1000, 130);
  dropBox(27, 1000, 130);
  const int32 bodies = controller->getWorld()->GetBodyCount();
  frames(1);
  EXPECT_TRUE(boxed->isCollectable());
  EXPECT_EQ(controller->getStarCount(), 1);
  EXPECT_EQ(controller->getGoldCount(), 1);
  EXPECT_EQ(hud->stars, std::vector<int>{1});
  EXPECT_EQ(hud->gold, std::vector<int>{1});
  EXPECT_FALSE(star->isCollectable());
  EXPECT_FALSE(coin->isCollectable());
  // Both bodies went after the step; the coin left the touching set with it.
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies - 2);
  EXPECT_FALSE(hero->inputRecord().isTouching(coin));
  EXPECT_FALSE(hero->inputRecord().isTouching(star));
  // A second remove queues nothing more.
  coin->remove();
  frames(1);
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies - 2);

  // The burst: 2.5 times larger and faded out in 0.3 s, then hidden; the
  // nodes leave the layer 5 s after.
  frames(20);
  EXPECT_FLOAT_EQ(star->getPickupSprite()->getScale(), 2.5f);
  EXPECT_FALSE(star->getPickupSprite()->isVisible());
  EXPECT_FALSE(coin->getShineNode()->isVisible());
  EXPECT_EQ(star->getParent(), layer);
  frames(280);
  EXPECT_EQ(star->getParent(), nullptr);
  EXPECT_EQ(coin->getParent(), nullptr);
  EXPECT_EQ(controller->getStarCount(), 1);
}

TEST_F(TerrainAndPickupTest, CoinShinesEveryFiveSecondsUntilCollected) {
  EntityGoldCoin* coin = place(EntityGoldCoin::create(), 600, 300);
  kite::Node* shine = coin->getShineNode()->getChildByName("line_stand");
  ASSERT_NE(shine, nullptr);
  EXPECT_FALSE(shine->isVisible());
  frames(299);
  EXPECT_TRUE(coin->getPickupSprite()->isVisible());
  frames(2);
  // Shining: the shine child over the hidden resting picture.
  EXPECT_TRUE(shine->isVisible());
  EXPECT_FALSE(coin->getPickupSprite()->isVisible());
  // Frames 0 to 36 once, then the resting picture again.
  frames(45);
  EXPECT_FALSE(shine->isVisible());
  EXPECT_TRUE(coin->getPickupSprite()->isVisible());

  coin->remove();
  const float timer = coin->getShineTimer();
  frames(400);
  EXPECT_FALSE(shine->isVisible());
  EXPECT_EQ(coin->getShineTimer(), timer);
}

TEST_F(TerrainAndPickupTest, ExitIsASensorThatOnlyTheHeroTriggers) {
  EntityExit* exit = place(EntityExit::create(), 300, 100);
  EXPECT_TRUE(exit->getBody()->GetFixtureList()->IsSensor());
  EXPECT_EQ(exit->getBody()->GetFixtureList()->GetFilterData().groupIndex, -2);
  WinCounter observer;
  int& wins = observer.wins;
  kite::__NotificationCenter::getInstance()->addObserver(
      &observer, static_cast<kite::SEL_CallFuncO>(&WinCounter::onWin), "win", nullptr);
  dropBox(27, 300, 100);
  frames(5);
  EXPECT_EQ(wins, 0);
  placeHero(300, 100);
  frames(2);
  EXPECT_EQ(wins, 1);
  kite::__NotificationCenter::getInstance()->removeObserver(&observer, "win");
  // The pulse: 10 % larger after 1 s.
  frames(58);
  EXPECT_NEAR(exit->getSprite()->getScale(), 1.1f, 0.01f);
}

// A block wider than its texture repeats it: the block's picture is put in
// the cache as 64 px of red then blue columns, 32 px each.
class TiledBlockPictureTest : public kite_test::ScenePictureTest {
 protected:
  TiledBlockPictureTest() : ScenePictureTest(240, 80) {}
  void TearDown() override {
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    ScenePictureTest::TearDown();
    game_test_support::resetFileSearch();
  }

  kite::testing_support::TempDir folder;
};

TEST_F(TiledBlockPictureTest, WideBlockRepeatsItsTextureInsteadOfStretchingIt) {
  std::vector<unsigned char> pixels(64 * 64 * 4);
  for (size_t i = 0; i < 64 * 64; ++i) {
    const bool red = (i % 64) < 32;
    pixels[i * 4 + 0] = red ? 255 : 0;
    pixels[i * 4 + 2] = red ? 0 : 255;
    pixels[i * 4 + 3] = 255;
  }
  auto* image = new kite::Image();
  ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 64, 64, 8, false));
  kite::FileUtils::getInstance()->createDirectory(folder / "KiteRes/imgs/objects");
  const bool saved = image->saveToFile(folder / EntityBlock::kTexture, false);
  image->release();
  ASSERT_TRUE(saved);
  kite::FileUtils::getInstance()->addSearchPath(folder.path(), true);

  EntityBlock* block = EntityBlock::create();
  kite::ValueMap config{{"x", kite::Value(120.0f)}, {"y", kite::Value(40.0f)}, {"TileWidth", kite::Value(200.0f)},
                        {"TileHeight", kite::Value(40.0f)}};
  block->loadConfig(config);
  scene->addChild(block);
  renderFrame();
  const kite::Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255), none = pixel(5, 5);
  // The rectangle spans x 20 to 220 and y 20 to 60.
  expectProbes({{"first red", 36, 40, red},
                {"first blue", 68, 40, blue},
                {"second red", 100, 40, red},
                {"second blue", 132, 40, blue},
                {"fourth red", 212, 40, red},
                {"left of the block", 15, 40, none},
                {"above the block", 36, 65, none}},
               "block_repeated");
}

}  // namespace terrain_and_pickup_test
