// The shooters' projectile on a real world with the hero: its body, what it
// passes, what it hurts, and how it dies.
#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "entities/BulletBase.h"
#include "entities/GameEnum.h"
#include "game/hero/HeroTestSupport.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "renderer/TextureCache.h"

namespace bullet_test {

using hero_test_support::HeroWorldTest;
using hero_test_support::kFrame;

// A hero that counts the attacks it receives.
class CountingHero : public HeroBase {
 public:
  static CountingHero* create() {
    return kite::finishCreate(new (std::nothrow) CountingHero(), [](CountingHero* hero) { return hero->init(); });
  }
  void beAttacked(int kind) override {
    if (kind == HeroActionState::BeAttacked) ++hurts;
    HeroBase::beAttacked(kind);
  }
  int hurts = 0;
};

class BulletTest : public HeroWorldTest {
 protected:
  // A bullet flying from the point (pixels) at the velocity (m/s).
  BulletBase* fire(float x, float y, const b2Vec2& velocity) {
    BulletBase* bullet = BulletBase::create();
    bullet->createBodyAt(kite::Vec2(x, y));
    layer->addChild(bullet);
    bullet->setVelocity(velocity);
    return bullet;
  }

  // Steps the world and the scheduler only (no entity updates).
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      controller->getBox2d()->step(kFrame);
      director->getScheduler()->update(kFrame);
    }
  }

  CountingHero* placeCountingHero(float x, float y) {
    auto* counting = place(CountingHero::create(), x, y);
    controller->setHero(counting);
    hero = counting;
    return counting;
  }
};

TEST_F(BulletTest, FliesStraightWithoutGravityAndItsKindOnlyChangesThePicture) {
  BulletBase* bullet = fire(100, 300, b2Vec2(0.5f, 0));
  b2Body* body = bullet->getBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(bullet->getType(), 11);
  EXPECT_TRUE(bullet->getPropertyFlag1());
  EXPECT_TRUE(bullet->getPropertyFlag3());
  EXPECT_EQ(body->GetType(), b2_dynamicBody);
  EXPECT_TRUE(body->IsBullet());
  const b2Fixture* fixture = body->GetFixtureList();
  EXPECT_FALSE(fixture->IsSensor());
  EXPECT_EQ(fixture->GetFilterData().groupIndex, -12);
  EXPECT_EQ(fixture->GetFilterData().categoryBits, 4);
  // Half of the 24 px pea.
  EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 12.0f / 32);

  const struct {
    int kind;
    const char* picture;
  } kinds[] = {{1, BulletBase::kPeaPicture}, {2, BulletBase::kBallPicture}, {0, BulletBase::kPeaPicture},
               {7, BulletBase::kPeaPicture}};
  for (const auto& k : kinds) {
    bullet->setBulletKind(k.kind);
    EXPECT_EQ(bullet->getSprite()->getTexture(), director->getTextureCache()->addImage(k.picture)) << k.kind;
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 12.0f / 32) << k.kind;
  }

  // A gentle shot keeps its line: no gravity, damping or lifetime.
  steps(120);
  EXPECT_NEAR(body->GetLinearVelocity().x, 0.5f, 1e-5f);
  EXPECT_NEAR(body->GetLinearVelocity().y, 0.0f, 1e-5f);
  EXPECT_NEAR(bullet->getPositionX(), 100 + 0.5f * 32 * 2, 0.5f);
  EXPECT_NEAR(bullet->getPositionY(), 300, 1e-3f);
  EXPECT_TRUE(bullet->isVisible());
}

TEST_F(BulletTest, HurtsTheHeroAndDiesInTheSameContact) {
  placeLand(0, 2000, 64);
  CountingHero* target = placeCountingHero(400, 64 + hero_test_support::kHeroHalfHeight);
  frames(10);
  BulletBase* bullet = fire(250, 110, b2Vec2(10, 0));
  const int32 bodies = controller->getWorld()->GetBodyCount();
  int frame = 0;
  while (bullet->isVisible() && frame < 60) {
    frames(1);
    ++frame;
  }
  EXPECT_LT(frame, 30);
  EXPECT_EQ(target->hurts, 1);
  EXPECT_EQ(target->getHeroModel().Hp, 66);
  EXPECT_FALSE(bullet->isVisible());
  EXPECT_EQ(bullet->getBody(), nullptr);
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies - 1);
  // Gone from the layer 0.2 s later.
  frames(10);
  EXPECT_EQ(bullet->getParent(), layer);
  frames(4);
  EXPECT_EQ(bullet->getParent(), nullptr);
}

// The first shooter it meets (its own, as it leaves the muzzle) is ignored;
// any later one stops it.
TEST_F(BulletTest, SurvivesItsFirstShooterContactAndDiesOnTheSecond) {
  const int peaShooter = 7;
  const int cannon = 24;
  const struct {
    int first;
    int second;
  } orders[] = {{peaShooter, cannon}, {cannon, peaShooter}, {peaShooter, peaShooter}};
  float lane = 200;
  for (const auto& order : orders) {
    SCOPED_TRACE(order.first * 100 + order.second);
    lane += 200;
    addTestBody(order.first, kite::Vec2(200, lane), 1.0f, b2_staticBody);
    addTestBody(order.second, kite::Vec2(500, lane), 1.0f, b2_staticBody);
    // Starting inside the first shooter's box, flying out of it.
    BulletBase* bullet = fire(200 + 32 + 6, lane, b2Vec2(10, 0));
    steps(5);
    EXPECT_TRUE(bullet->hasSeenShooter());
    EXPECT_TRUE(bullet->isVisible());
    EXPECT_GT(bullet->getPositionX(), 240);
    steps(60);
    EXPECT_FALSE(bullet->isVisible());
    EXPECT_LT(bullet->getPositionX(), 500 - 32);
  }
}

// Sensors (the exit, the spikes), bodies of its own group and other bullets
// let it through at full speed.
TEST_F(BulletTest, PassesSensorsItsOwnGroupAndOtherBullets) {
  auto sensor = [this](int type, float y) { return addTestBody(type, kite::Vec2(300, y), 1.0f, b2_staticBody, true); };
  sensor(1, 100);
  // The spikes keep the default filter.
  sensor(11, 200)->GetFixtureList()->SetFilterData(b2Filter());
  addTestBody(11, kite::Vec2(300, 300), 1.0f, b2_staticBody);
  BulletBase* oncoming = fire(600, 400, b2Vec2(-10, 0));
  BulletBase* bullets[] = {fire(100, 100, b2Vec2(10, 0)), fire(100, 200, b2Vec2(10, 0)), fire(100, 300, b2Vec2(10, 0)),
                           fire(100, 400, b2Vec2(10, 0)), oncoming};
  steps(60);
  for (BulletBase* bullet : bullets) {
    SCOPED_TRACE(bullet->getPositionY());
    EXPECT_TRUE(bullet->isVisible());
    ASSERT_NE(bullet->getBody(), nullptr);
    EXPECT_NEAR(bullet->getBody()->GetLinearVelocity().y, 0, 1e-5f);
    EXPECT_NEAR(std::fabs(bullet->getBody()->GetLinearVelocity().x), 10, 1e-5f);
  }
  EXPECT_GT(bullets[0]->getPositionX(), 400);
  EXPECT_LT(oncoming->getPositionX(), 300);
}

// Meeting two fixtures of the hero in one step: both contacts hurt, only the
// first starts the dying.
TEST_F(BulletTest, AHeroContactAfterItWasHiddenStillHurtsButDoesNotRestartTheRemoval) {
  placeLand(0, 2000, 64);
  CountingHero* target = placeCountingHero(400, 64 + hero_test_support::kHeroHalfHeight);
  frames(10);
  b2PolygonShape second;
  second.SetAsBox(0.3f, 0.3f, b2Vec2(0, 0.5f), 0);
  b2FixtureDef def;
  def.shape = &second;
  GameEnum::applyEntityFilter(def, target);
  target->getBody()->CreateFixture(&def);
  const int32 bodies = controller->getWorld()->GetBodyCount();

  BulletBase* bullet = fire(400, 64 + hero_test_support::kHeroHalfHeight + 16, b2Vec2(1, 0));
  steps(1);
  EXPECT_EQ(target->hurts, 2);
  // The second hit met an invincible hero.
  EXPECT_EQ(target->getHeroModel().Hp, 66);
  EXPECT_FALSE(bullet->isVisible());
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies);
  steps(13);
  EXPECT_EQ(bullet->getParent(), nullptr);
}

}  // namespace bullet_test
