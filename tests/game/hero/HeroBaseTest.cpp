// The hero on a real world: hits and death, invincibility, walking speed,
// ice, the touching set, the level-file keys and the armature's animation.
#include <gtest/gtest.h>

#include <utility>

#include "entities/EntityBlock.h"
#include "entities/EntityIceLand.h"
#include "entities/EntityTileBase.h"
#include "entities/GameEnum.h"
#include "game/entities/TestEntity.h"
#include "game/hero/HeroTestSupport.h"
#include "hud/IUIControl.h"
#include "stage/GameStates.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"

namespace hero_base_test {

using hero_test_support::HeroWorldTest;

class HeroBaseTest : public HeroWorldTest {
 protected:
  // A hero standing on a long ground line at y 64.
  void standOnLand() {
    placeLand(0, 4000, 64);
    placeHero(200, 64 + hero_test_support::kHeroHalfHeight);
    frames(10);
  }
};

TEST_F(HeroBaseTest, InitStandsWithFullHitPointsAndTheArmature) {
  standOnLand();
  EXPECT_EQ(state(), HeroActionState::Stand);
  EXPECT_EQ(hero->getCurrentAnimation(), "test_stand");
  EXPECT_EQ(hero->getHeroModel().Hp, 100);
  ASSERT_NE(hero->getArmature(), nullptr);
  EXPECT_EQ(hero->getArmature()->getPosition(), kite::Vec2(0, -60));
  // The body is the record's half extents in metres, upright, never asleep.
  b2Body* body = hero->getBody();
  EXPECT_TRUE(body->IsFixedRotation());
  EXPECT_FALSE(body->IsSleepingAllowed());
  const b2AABB box = body->GetFixtureList()->GetAABB(0);
  EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 50.0f / 32, 0.05f);
  EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 90.0f / 32, 0.05f);
  EXPECT_EQ(body->GetFixtureList()->GetFilterData().groupIndex, -1);
  EXPECT_EQ(body->GetFixtureList()->GetFilterData().categoryBits, 1);
}

TEST_F(HeroBaseTest, ThreeHitsKillAndASecondHitWithinTheBlinkIsIgnored) {
  standOnLand();
  hero->beAttacked(12);
  EXPECT_EQ(state(), HeroActionState::BeAttacked);
  EXPECT_EQ(hero->getHeroModel().Hp, 66);
  EXPECT_TRUE(hero->isInvincible());
  EXPECT_EQ(hud->hurtEffects, 1);
  // Within the 3 s blink.
  frames(60);
  hero->beAttacked(12);
  EXPECT_EQ(hero->getHeroModel().Hp, 66);
  frames(125);
  EXPECT_FALSE(hero->isInvincible());
  EXPECT_TRUE(hero->isVisible());

  hero->beAttacked(12);
  EXPECT_EQ(hero->getHeroModel().Hp, 32);
  frames(185);
  hero->beAttacked(12);
  EXPECT_EQ(hero->getHeroModel().Hp, 0);
  EXPECT_EQ(state(), HeroActionState::Die);
  EXPECT_EQ(hero->getCurrentAnimation(), "test_die");
  EXPECT_EQ(controller->getStateMachine()->getCurrentState(), GameStateFail::Instance());
  EXPECT_EQ(hud->hp, (std::vector<float>{66, 32, 0}));
  // Dead: no more hits, no more tree.
  frames(200);
  hero->beAttacked(12);
  EXPECT_EQ(state(), HeroActionState::Die);

  hero->revive();
  EXPECT_EQ(hero->getHeroModel().Hp, 100);
  EXPECT_EQ(state(), HeroActionState::Stand);
  EXPECT_TRUE(hero->isInvincible());
  EXPECT_FLOAT_EQ(hero->getHpPercent(), 100.0f);
}

// A revival blinks its whole three seconds however soon it follows the
// fatal hit, whose own blink is still running: an enemy touching the hero
// every frame first hurts him when the revival's blink ends, and he is
// shown again then.
TEST_F(HeroBaseTest, ARevivalIsInvincibleForItsWholeBlinkHoweverSoonAfterTheFatalHit) {
  standOnLand();
  const int blinkFrames = static_cast<int>(HeroBase::kInvincibleSeconds * 60);
  for (const int reviveAfter : {0, 30, 90, 170, 240}) {
    SCOPED_TRACE(reviveAfter);
    while (hero->isInvincible()) frames(1);
    hero->setHp(1);
    hero->beAttacked(12);
    ASSERT_EQ(state(), HeroActionState::Die);
    frames(reviveAfter);
    controller->heroReborn(nullptr);
    ASSERT_EQ(hero->getHeroModel().Hp, 100);
    int firstHurt = -1;
    for (int frame = 1; frame <= blinkFrames + 30 && firstHurt < 0; ++frame) {
      frames(1);
      if (hero->isInvincible()) continue;
      EXPECT_TRUE(hero->isVisible());
      hero->beAttacked(12);
      if (hero->getHeroModel().Hp < 100) firstHurt = frame;
    }
    // An action's first step runs no time, and the call after the blink
    // comes in the step that reaches its end.
    EXPECT_GE(firstHurt, blinkFrames);
    EXPECT_LE(firstHurt, blinkFrames + 3);
  }
}

TEST_F(HeroBaseTest, BounceJumpsWithTheRecordsHeight) {
  standOnLand();
  hero->beAttacked(0);
  EXPECT_EQ(state(), HeroActionState::Jump);
  EXPECT_NEAR(heroVelocity().y, hero_test_support::kJumpHeight, 1e-3);
  EXPECT_EQ(hero->getHeroModel().Hp, 100);
}

TEST_F(HeroBaseTest, WalkingSpeedIsAtLeastOneMetreASecond) {
  standOnLand();
  hero->getHeroModel().MoveSpeed = 0.0f;
  hold({IUIControl::kRightBit});
  frames(30);
  EXPECT_EQ(state(), HeroActionState::Move);
  EXPECT_EQ(hero->getCurrentAnimation(), "test_move");
  EXPECT_NEAR(heroVelocity().x, 1.0f, 0.02f);

  hero->getHeroModel().MoveSpeed = 3.0f;
  hold({IUIControl::kLeftBit});
  frames(30);
  EXPECT_NEAR(heroVelocity().x, -3.0f, 0.02f);
  EXPECT_EQ(hero->getLastDirection(), -1);
  EXPECT_EQ(hero->getArmature()->getScaleX(), -1.0f);
}

class HeroGroundTest : public HeroBaseTest {
 protected:
  // Runs right over a 4000 px wide ground for 3 s, then lets go for 3
  // frames; answers the speeds before and after.
  std::pair<float, float> runThenRelease(EntityTileBase* ground) {
    ground->setTileSize(kite::Size(4000, 40));
    place(ground, 2000, 20);
    placeHero(200, 40 + hero_test_support::kHeroHalfHeight);
    frames(10);
    hold({IUIControl::kRightBit});
    frames(180);
    const float before = heroVelocity().x;
    release({IUIControl::kRightBit});
    frames(3);
    EXPECT_EQ(state(), HeroActionState::Stand);
    return {before, heroVelocity().x};
  }
};

TEST_F(HeroGroundTest, ReleasingTheKeysOnIceKeepsTheSlide) {
  const auto speeds = runThenRelease(EntityIceLand::create());
  // Pushed by a force against the ice's little friction.
  EXPECT_GT(speeds.first, 1.5f);
  EXPECT_LT(speeds.first, hero_test_support::kMoveSpeed - 0.5f);
  EXPECT_GT(speeds.second, speeds.first * 0.9f);
}

TEST_F(HeroGroundTest, ReleasingTheKeysOnABlockStopsTheHero) {
  const auto speeds = runThenRelease(EntityBlock::create());
  EXPECT_NEAR(speeds.first, hero_test_support::kMoveSpeed, 1e-3);
  EXPECT_NEAR(speeds.second, 0.0f, 0.05f);
}

TEST_F(HeroBaseTest, TouchingSetKeepsSolidEntitiesButNeverACard) {
  standOnLand();
  ASSERT_EQ(hero->inputRecord().touching.size(), 1u);
  const kite::Vec2 at = hero->getPosition();
  auto addSensor = [this, at](int type) { return addTestBody(type, at, 0.3f, b2_staticBody, true); };
  addSensor(1001);
  b2Body* other = addSensor(27);
  frames(2);
  const auto& touching = hero->inputRecord().touching;
  ASSERT_EQ(touching.size(), 2u);
  EXPECT_EQ(touching[0]->getType(), 2);
  EXPECT_EQ(touching[1]->getType(), 27);
  // The land lies below: its normal points down from the hero.
  EXPECT_EQ(touching[0]->getHeroContactNormal(), kite::Vec2(0, -1));
  controller->getWorld()->DestroyBody(other);
  EXPECT_EQ(touching.size(), 1u);
}

TEST_F(HeroBaseTest, LevelKeysAreReadOnlyWhenPresentAndSavedBack) {
  placeHero(100, 100);
  kite::ValueMap config{{"x", kite::Value(10.0f)}, {"y", kite::Value(20.0f)}, {"moveSpeed", kite::Value(3.5f)},
                        {"downSpeed", kite::Value()}};
  hero->loadConfig(config);
  const HeroModel& model = hero->getHeroModel();
  EXPECT_FLOAT_EQ(model.MoveSpeed, 3.5f);
  EXPECT_FLOAT_EQ(model.JumpHeight, hero_test_support::kJumpHeight);
  EXPECT_FLOAT_EQ(model.DownSpeed, hero_test_support::kDownSpeed);
  ASSERT_EQ(config.count("jumpHeight"), 1u);
  EXPECT_TRUE(config["jumpHeight"].isNull());

  kite::ValueMap saved;
  hero->saveConfig(saved);
  EXPECT_FLOAT_EQ(saved["x"].asFloat(), 10.0f);
  EXPECT_FLOAT_EQ(saved["moveSpeed"].asFloat(), 3.5f);
  EXPECT_FLOAT_EQ(saved["jumpHeight"].asFloat(), hero_test_support::kJumpHeight);
  EXPECT_FLOAT_EQ(saved["jumpDist"].asFloat(), 7.0f);
  EXPECT_FLOAT_EQ(saved["upSpeed"].asFloat(), 2.0f);
  EXPECT_EQ(saved["className"].asString(), "HeroBase");
}

TEST_F(HeroBaseTest, PlayingTheCurrentAnimationDoesNotRestartIt) {
  standOnLand();
  hero->playAnimation("test_move");
  editor::ArmatureAnimation* animation = hero->getArmature()->getAnimation();
  frames(20);
  const int frame = animation->getCurrentFrameIndex();
  ASSERT_GT(frame, 0);
  hero->playAnimation("test_move");
  EXPECT_EQ(animation->getCurrentFrameIndex(), frame);
  hero->playAnimation("test_run");
  EXPECT_EQ(animation->getCurrentMovementID(), "test_run");
}

// A record without a height gives a body without a box instead of an abort.
TEST_F(HeroBaseTest, RecordWithoutSizeGivesABodyWithoutFixture) {
  game_test_support::DataFileBytes file;
  file.withCatalogue();
  scratch.writeDataFile(file.str());
  placeHero(100, 100);
  ASSERT_NE(hero->getBody(), nullptr);
  EXPECT_EQ(hero->getBody()->GetFixtureList(), nullptr);
  // It still plays, with nothing to stand on.
  hold({IUIControl::kRightBit});
  frames(5);
  EXPECT_EQ(state(), HeroActionState::JumpFall);
}

TEST_F(HeroBaseTest, EditorHitRectangleStartsAtThePosition) {
  placeHero(100, 100);
  EXPECT_TRUE(hero->containsPoint(kite::Vec2(100, 100)));
  EXPECT_TRUE(hero->containsPoint(kite::Vec2(150, 190)));
  EXPECT_FALSE(hero->containsPoint(kite::Vec2(99, 120)));
  EXPECT_FALSE(hero->containsPoint(kite::Vec2(151, 120)));
}

}  // namespace hero_base_test
