// The moving platform on a real world: its timed shuttle and the speed
// bonus it gives the hero it carries.
#include <gtest/gtest.h>

#include "entities/EntityPlatform.h"
#include "game/hero/HeroTestSupport.h"

namespace moving_platform_test {

using hero_test_support::HeroWorldTest;

class MovingPlatformTest : public HeroWorldTest {
 protected:
  EntityPlatform* placePlatform(float x, float y, const kite::ValueMap& config) {
    return placeConfigured(EntityPlatform::create(), x, y, config);
  }
  float speedBonus() const { return HeroBuffManager::getInstance()->getTotalSpeed(); }
};

// Velocity probes between the turns, which come on whole seconds.
TEST_F(MovingPlatformTest, WaitsThenShuttlesLeftFirstReversingEveryDelay) {
  const struct {
    const char* label;
    kite::ValueMap keys;
    float speed;
    struct {
      float second;
      float vx;
    } probes[5];
  } cases[] = {
      {"WaitTime 2, DelayTime 3, moveSpeed 2",
       {{"WaitTime", kite::Value(2.0f)}, {"DelayTime", kite::Value(3.0f)}, {"moveSpeed", kite::Value(2.0f)}},
       2.0f,
       {{1.0f, 0}, {2.5f, -2}, {4.8f, -2}, {5.5f, 2}, {8.5f, -2}}},
      {"no keys", {}, 10.0f, {{0.1f, -10}, {1.5f, -10}, {2.9f, -10}, {3.2f, 10}, {6.2f, -10}}},
      {"DelayTime 2.5 turns every 2 s", {{"DelayTime", kite::Value(2.5f)}}, 10.0f,
       {{0.1f, -10}, {1.9f, -10}, {2.1f, 10}, {3.9f, 10}, {4.1f, -10}}},
  };
  float y = 200.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    updated.clear();
    EntityPlatform* platform = placePlatform(1000, y, c.keys);
    y += 100.0f;
    EXPECT_EQ(platform->getBody()->GetType(), b2_kinematicBody);
    int frame = 0;
    for (const auto& probe : c.probes) {
      const int until = static_cast<int>(probe.second * 60);
      frames(until - frame);
      frame = until;
      EXPECT_FLOAT_EQ(platform->getBody()->GetLinearVelocity().x, probe.vx) << "at " << probe.second << " s";
      EXPECT_EQ(platform->getBody()->GetLinearVelocity().y, 0.0f);
    }
    // Back and forth between its start and a point speed × period metres to
    // its left.
    EXPECT_LE(platform->getPositionX(), 1000.5f);
  }
}

TEST_F(MovingPlatformTest, FirstLegCarriesThePlatformSpeedTimesPeriodToTheLeft) {
  EntityPlatform* platform =
      placePlatform(1000, 300, {{"DelayTime", kite::Value(3.0f)}, {"moveSpeed", kite::Value(2.0f)}});
  frames(179);
  // 2 m/s for three seconds: 6 m, 192 px.
  EXPECT_NEAR(platform->getPositionX(), 1000 - 192, 3.0f);
  frames(180);
  // Back, give or take the frame by which a turn can come late.
  EXPECT_NEAR(platform->getPositionX(), 1000, 2 * 64 / 60.0f * 3);
}

TEST_F(MovingPlatformTest, CarriedHeroGetsThePlatformSpeedTimesHisFacing) {
  // Moving left at 2 m/s for the whole test.
  EntityPlatform* platform =
      placePlatform(600, 200, {{"DelayTime", kite::Value(100.0f)}, {"moveSpeed", kite::Value(2.0f)}});
  placeHero(600, 216 + hero_test_support::kHeroHalfHeight + 2);
  frames(30);
  // Facing right against the platform's motion.
  EXPECT_EQ(hero->getLastDirection(), 1);
  EXPECT_FLOAT_EQ(speedBonus(), -2.0f);
  EXPECT_FLOAT_EQ(platform->getCarrySpeed(), -2.0f);
  // Ridden along by friction.
  EXPECT_NEAR(heroVelocity().x, -2.0f, 0.1f);

  hero->move(-1);
  frames(1);
  EXPECT_FLOAT_EQ(speedBonus(), 2.0f);
  // Registered once, however many steps renewed it.
  EXPECT_EQ(HeroBuffManager::getInstance()->getBuffs().size(), 1u);

  hero->getBody()->SetTransform(b2Vec2(60, 30), 0);
  frames(2);
  EXPECT_FLOAT_EQ(speedBonus(), 0.0f);
  EXPECT_TRUE(HeroBuffManager::getInstance()->getBuffs().empty());
}

// The manager keeps sums incrementally, so a buff it still listed after its
// platform went could later be taken out by a new object at its address.
TEST_F(MovingPlatformTest, APlatformThatGoesTakesItsBuffWithIt) {
  EntityPlatform* platform = EntityPlatform::create();
  platform->retain();
  platform->setCarrySpeed(3.0f);
  EXPECT_FLOAT_EQ(speedBonus(), 3.0f);
  platform->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_TRUE(HeroBuffManager::getInstance()->getBuffs().empty());
  EXPECT_FLOAT_EQ(speedBonus(), 0.0f);
}

}  // namespace moving_platform_test
