// Keys and doors on a real world: keys count up, each door uses one, and a
// door without a key blocks the hero.
#include <gtest/gtest.h>

#include <vector>

#include "entities/EntityDoor.h"
#include "entities/EntityKey.h"
#include "game/entities/PuzzleTestSupport.h"
#include "game/hero/HeroStageTestSupport.h"
#include "hud/GameUILayer.h"
#include "hud/IUIControl.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "renderer/TextureCache.h"
#include "ui/ImageView.h"

namespace door_and_key_test {

using stage_test_support::levelEntity;

class DoorAndKeyTest : public puzzle_test_support::PuzzleWorldTest {};

// Running right: a key, a door it opens, and a second door that stops the
// hero for want of a second key.
TEST_F(DoorAndKeyTest, HeroOpensOneDoorWithItsKeyAndIsStoppedByTheNext) {
  placeLand(0, 4000, 64);
  const std::vector<EntityBase*> level = loadLevel(
      {levelEntity("EntityKey", 260, 109), levelEntity("EntityDoor", 420, 112), levelEntity("EntityDoor", 620, 112)});
  ASSERT_EQ(level.size(), 3u);
  auto* key = static_cast<EntityKey*>(level[0]);
  auto* opened = static_cast<EntityDoor*>(level[1]);
  auto* closed = static_cast<EntityDoor*>(level[2]);
  EXPECT_TRUE(key->getBody()->GetFixtureList()->IsSensor());
  EXPECT_EQ(key->getBody()->GetFixtureList()->GetFilterData().groupIndex, -27);
  EXPECT_FALSE(opened->getBody()->GetFixtureList()->IsSensor());
  EXPECT_EQ(opened->getBody()->GetFixtureList()->GetFilterData().groupIndex, -28);
  const int32 bodies = controller->getWorld()->GetBodyCount();

  placeHero(150, 64 + hero_test_support::kHeroHalfHeight);
  hold({IUIControl::kRightBit});
  // Over three seconds to the second door, and 5 s more after the first.
  frames(420);
  EXPECT_EQ(controller->getKeyCount(), 0);
  EXPECT_EQ(hud->keys, (std::vector<int>{1, 0}));
  EXPECT_FALSE(opened->isClosed());
  EXPECT_TRUE(closed->isClosed());
  // Key and first door are gone from the world; the hero stands at the
  // second door: 620 - 32 (half the door) - 25 (half the hero).
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies + 1 - 2);
  EXPECT_NEAR(hero->getPositionX(), 620 - 32 - hero_test_support::kHeroHalfWidth, 3);
  // Both left the play layer 5 s after; they stay in the level's list.
  EXPECT_EQ(opened->getParent(), nullptr);
  EXPECT_EQ(key->getParent(), nullptr);
}

// A stand-in hero touches each object once; a box touches too.
TEST_F(DoorAndKeyTest, EachDoorUsesOneKeyAndOnlyTheHeroCountsOrOpens) {
  const std::vector<EntityBase*> level =
      loadLevel({levelEntity("EntityKey", 200, 300), levelEntity("EntityKey", 400, 300),
                 levelEntity("EntityDoor", 600, 300), levelEntity("EntityDoor", 800, 300)});
  ASSERT_EQ(level.size(), 4u);
  auto* firstDoor = static_cast<EntityDoor*>(level[2]);
  b2Body* standIn = addStandIn();
  b2Body* box = addTestBody(kOtherType, kite::Vec2(-3000, 0), 0.5f);
  box->SetGravityScale(0.0f);

  // No key: nothing happens, however often.
  touch(standIn, firstDoor);
  touch(standIn, firstDoor);
  EXPECT_TRUE(firstDoor->isClosed());
  touch(box, level[0]);
  EXPECT_EQ(controller->getKeyCount(), 0);

  touch(standIn, level[0]);
  touch(standIn, level[1]);
  // A collected key is gone: touching its place again counts nothing.
  touch(standIn, level[1]);
  EXPECT_EQ(controller->getKeyCount(), 2);
  touch(box, firstDoor);
  EXPECT_TRUE(firstDoor->isClosed());
  touch(standIn, firstDoor);
  EXPECT_FALSE(firstDoor->isClosed());
  EXPECT_EQ(controller->getKeyCount(), 1);
  touch(standIn, firstDoor);
  EXPECT_EQ(controller->getKeyCount(), 1);
  touch(standIn, level[3]);
  EXPECT_EQ(controller->getKeyCount(), 0);
  EXPECT_EQ(hud->keys, (std::vector<int>{1, 2, 1, 0}));

  // The door's picture fades out in 0.3 s without growing; the node stays
  // until 5 s after opening.
  frames(20);
  EXPECT_FALSE(firstDoor->getPickupSprite()->isVisible());
  EXPECT_FLOAT_EQ(firstDoor->getPickupSprite()->getScale(), 1.0f);
  EXPECT_EQ(firstDoor->getParent(), layer);
  frames(290);
  EXPECT_EQ(firstDoor->getParent(), nullptr);
}

// A stage with the game's own HUD: the hero runs right over its keys and
// through a door. The key picture goes with the last key only.
class DoorAndKeyHudTest : public hero_stage_support::PackStageTest {
 protected:
  void runThroughDoorWithKeys(int keys) {
    std::vector<kite::Value> entities = {hero_stage_support::groundLine(), levelEntity("HeroBase", 100, 120),
                                         levelEntity("EntityDoor", 500, 112)};
    for (int i = 0; i < keys; ++i) entities.push_back(levelEntity("EntityKey", 250.0f + 60.0f * i, 109));
    hero_stage_support::writeHeroStage(resources(), scratch, entities);
    kite::Scene* scene = hero_stage_support::startHeroStage();
    ASSERT_NE(scene, nullptr);
    director->runWithScene(scene);
    director->mainLoop();
    GameBLL* controller = GameBLL::getInstance();
    keyHolder = controller->getGameUILayer()->getItemBack();
    ASSERT_NE(keyHolder, nullptr);
    controller->setKeyByTouchEvent(IUIControl::kRightBit, kite::ui::Widget::TouchEventType::BEGAN);
    for (int i = 0; i < 240; ++i) director->getScheduler()->update(hero_test_support::kFrame);
    // Through the door.
    EXPECT_GT(controller->getHero()->getPositionX(), 560);
    EXPECT_EQ(controller->getKeyCount(), keys - 1);
  }

  kite::ui::ImageView* keyHolder = nullptr;
};

TEST_F(DoorAndKeyHudTest, KeyPictureIsGoneAfterTheOnlyKeyOpensADoor) {
  runThroughDoorWithKeys(1);
  EXPECT_EQ(keyHolder->getChildrenCount(), 0);
}

TEST_F(DoorAndKeyHudTest, KeyPictureStillShowsWhileAKeyIsLeft) {
  runThroughDoorWithKeys(2);
  ASSERT_GT(keyHolder->getChildrenCount(), 0);
  for (kite::Node* icon : keyHolder->getChildren()) {
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(static_cast<kite::Sprite*>(icon)->getTexture(),
              director->getTextureCache()->addImage(GameUILayer::kKeyPicture));
  }
}

}  // namespace door_and_key_test
