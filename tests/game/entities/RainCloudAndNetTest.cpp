// The spider net and the rain cloud with its drops on a real world with the
// hero: their bodies, the one-way cloud, the drops' timing and fall, and the
// slowing buff they hold, which must never outlive them.
#include <gtest/gtest.h>

#include <algorithm>

#include "entities/DynamicRainDrop.h"
#include "entities/EntityFactory.h"
#include "entities/EntityRainyCloud.h"
#include "entities/EntitySpiderNet.h"
#include "game/InjectedClockAndRandom.h"
#include "game/hero/HeroTestSupport.h"

namespace rain_cloud_and_net_test {

using hero_test_support::Held;
using hero_test_support::HeroWorldTest;
using hero_test_support::kFrame;

constexpr float kGroundY = 64.0f;
// The hero standing on the land at x 400.
constexpr float kHeroX = 400.0f;
constexpr float kHeroY = kGroundY + hero_test_support::kHeroHalfHeight;
// The pack's cloud picture is 160 × 48 px.
constexpr float kCloudWidth = 160.0f;
constexpr float kCloudHeight = 48.0f;
// The slowing buff of the test hero: half of 4 m/s, a quarter of 12 m/s.
constexpr float kSlowSpeed = -2.0f;
constexpr float kSlowJump = -3.0f;

class RainCloudAndNetTest : public HeroWorldTest {
 protected:
  void SetUp() override {
    HeroWorldTest::SetUp();
    if (HasFatalFailure()) return;
    placeLand(0, 1600, kGroundY);
  }

  static float totalSpeed() { return HeroBuffManager::getInstance()->getTotalSpeed(); }
  static float totalJump() { return HeroBuffManager::getInstance()->getTotalJump(); }
  static size_t buffCount() { return HeroBuffManager::getInstance()->getBuffs().size(); }

  void moveBody(b2Body* body, float x, float y) { body->SetTransform(ZQBox2d::pixelsToMetres(kite::Vec2(x, y)), 0); }

  // The drops on the layer, newest last.
  std::vector<DynamicRainDrop*> drops() const {
    std::vector<DynamicRainDrop*> found;
    for (kite::Node* child : layer->getChildren())
      if (auto* drop = dynamic_cast<DynamicRainDrop*>(child)) found.push_back(drop);
    return found;
  }

  // A box of type 3 with a group of its own, leaving the process's box
  // counter untouched.
  void addStaticBox(const kite::Vec2& at) {
    auto* box = game_test_support::TestEntity::create(GameEnum::kTypeBox);
    layer->addChild(box);
    b2BodyDef def;
    def.position = ZQBox2d::pixelsToMetres(at);
    box2d_compat::setUserEntity(def, box);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.filter.groupIndex = -20000;
    fixture.filter.categoryBits = 4;
    box2d_compat::setUserEntity(fixture, box);
    controller->getWorld()->CreateBody(&def)->CreateFixture(&fixture);
  }

  // A drop made the way the cloud makes one, at rest in mid air.
  DynamicRainDrop* hangDrop(float x, float y) {
    DynamicRainDrop* drop = DynamicRainDrop::create();
    drop->createBodyAt(kite::Vec2(x, y));
    drop->getBody()->SetGravityScale(0.0f);
    layer->addChild(drop);
    return drop;
  }
};

TEST_F(RainCloudAndNetTest, FactoryAndBodies) {
  EXPECT_EQ(createEntityByClassName("EntitySpiderNet")->getType(), 14);
  EXPECT_EQ(createEntityByClassName("EntityRainyCloud")->getType(), 16);
  // Drops come only from clouds.
  EXPECT_EQ(createEntityByClassName("DynamicRainDrop"), nullptr);

  auto* net = place(EntitySpiderNet::create(), 200, 300);
  auto* cloud = place(EntityRainyCloud::create(), 600, 300);
  DynamicRainDrop* drop = hangDrop(900, 300);
  EXPECT_EQ(drop->getType(), 1000);
  EXPECT_EQ(cloud->getPictureSize(), kite::Size(kCloudWidth, kCloudHeight));
  const struct {
    const char* name;
    EntityBase* entity;
    b2BodyType kind;
    bool sensor;
    float width, height;
    int group;
  } bodies[] = {{"net", net, b2_staticBody, true, 3.0f, 3.0f, -15},
                {"cloud", cloud, b2_staticBody, false, 5.0f, 0.75f, -17},
                {"drop", drop, b2_dynamicBody, true, 41.0f / 32, 52.0f / 32, -1001}};
  for (const auto& b : bodies) {
    b2Body* body = b.entity->getBody();
    ASSERT_NE(body, nullptr) << b.name;
    EXPECT_EQ(body->GetType(), b.kind) << b.name;
    EXPECT_EQ(box2d_compat::userEntity(body), b.entity) << b.name;
    const b2Fixture* fixture = body->GetFixtureList();
    EXPECT_EQ(fixture->IsSensor(), b.sensor) << b.name;
    EXPECT_EQ(fixture->GetFilterData().groupIndex, b.group) << b.name;
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 4) << b.name;
    // The box grown by the polygon's skin on every side.
    const b2AABB box = fixture->GetAABB(0);
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, b.width + 2 * b2_polygonRadius, 1e-4f) << b.name;
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, b.height + 2 * b2_polygonRadius, 1e-4f) << b.name;
  }
  EXPECT_TRUE(drop->getBody()->IsFixedRotation());
  // 41 × 52 px at density 1.
  EXPECT_NEAR(drop->getBody()->GetMass(), 2.0820f, 0.0005f);
  // The editor picks nets and clouds by their picture, edges included; never a drop.
  EXPECT_TRUE(net->containsPoint(kite::Vec2(248, 348)));
  EXPECT_FALSE(net->containsPoint(kite::Vec2(249, 300)));
  EXPECT_TRUE(cloud->containsPoint(kite::Vec2(520, 276)));
  EXPECT_FALSE(cloud->containsPoint(kite::Vec2(600, 325)));
  EXPECT_FALSE(drop->containsPoint(drop->getPosition()));
}

TEST_F(RainCloudAndNetTest, NetSlowsTheHeroWhileInsideReadingItsRecordOnEveryEntry) {
  placeHero(kHeroX, kHeroY);
  auto* net = place(EntitySpiderNet::create(), kHeroX, kHeroY);
  // An enemy and a bullet inside the net change nothing.
  addTestBody(12, kite::Vec2(kHeroX + 20, kHeroY + 20), 0.3f, b2_staticBody);
  addTestBody(1000, kite::Vec2(kHeroX - 20, kHeroY + 20), 0.3f, b2_staticBody, true);
  frames(1);
  EXPECT_EQ(net->getHero(), hero);
  EXPECT_EQ(totalSpeed(), kSlowSpeed);
  EXPECT_EQ(totalJump(), kSlowJump);
  EXPECT_EQ(buffCount(), 1u);
  // The hero does not stand on or push a net.
  EXPECT_FALSE(hero->isTouchingType(14));

  moveBody(hero->getBody(), kHeroX + 400, kHeroY);
  frames(2);
  EXPECT_EQ(net->getHero(), nullptr);
  EXPECT_EQ(totalSpeed(), 0.0f);
  EXPECT_EQ(buffCount(), 0u);

  hero->getHeroModel().MoveSpeed = 6.0f;
  moveBody(hero->getBody(), kHeroX, kHeroY);
  frames(2);
  EXPECT_EQ(totalSpeed(), -3.0f);
  EXPECT_EQ(buffCount(), 1u);
}

TEST_F(RainCloudAndNetTest, TwoNetsSlowTheHeroDownToItsFloor) {
  placeHero(kHeroX, kHeroY);
  place(EntitySpiderNet::create(), kHeroX + 20, kHeroY);
  place(EntitySpiderNet::create(), kHeroX + 40, kHeroY);
  hold({IUIControl::kRightBit});
  frames(20);
  EXPECT_EQ(totalSpeed(), 2 * kSlowSpeed);
  EXPECT_EQ(totalJump(), 2 * kSlowJump);
  // 4 - 2 - 2 m/s is below the hero's minimum of 1 m/s.
  EXPECT_NEAR(heroVelocity().x, 1.0f, 0.05f);
}

TEST_F(RainCloudAndNetTest, NetAndDropTornDownWithTheHeroInsideLeaveNoBuff) {
  placeHero(kHeroX, kHeroY);
  auto* net = place(EntitySpiderNet::create(), kHeroX, kHeroY);
  DynamicRainDrop* drop = hangDrop(kHeroX, kHeroY);
  frames(1);
  ASSERT_EQ(net->getHero(), hero);
  ASSERT_EQ(drop->getHero(), hero);
  ASSERT_EQ(buffCount(), 2u);
  // The level goes: its world first, so no end of contact reaches anyone,
  // then its objects.
  controller->createBox2d();
  forget(net);
  net->removeFromParent();
  drop->removeFromParent();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(buffCount(), 0u);
  EXPECT_EQ(totalSpeed(), 0.0f);
  EXPECT_EQ(totalJump(), 0.0f);
}

// Cloud at (600, 300): its box's top is at y 312, and it holds only bodies
// whose node is at or above y 348.
TEST_F(RainCloudAndNetTest, CloudHoldsOnlyBodiesAPictureHeightAboveIt) {
  auto* cloud = place(EntityRainyCloud::create(), 600, 300);
  // Half 0.5 m: it would rest at 328, below the line, so it falls through.
  b2Body* small = addTestBody(21, kite::Vec2(660, 420), 0.5f);
  frames(60);
  EXPECT_NEAR(small->GetPosition().y * 32, kGroundY + 16, 1.0f);
  EXPECT_FALSE(cloud->isSolidForHero());
  EXPECT_FALSE(cloud->isContactEnabled());

  // Half 2 m: resting on the cloud, the node is at 376.
  b2Body* tall = addTestBody(20, kite::Vec2(560, 450), 2.0f);
  frames(60);
  EXPECT_NEAR(tall->GetPosition().y * 32, 376.0f, 1.0f);
  EXPECT_TRUE(cloud->isSolidForHero());
  EXPECT_TRUE(cloud->isContactEnabled());

  // Thrown up from below it passes through, then lands on top.
  moveBody(tall, 600, 150);
  tall->SetLinearVelocity(b2Vec2(0, 28));
  float highest = 0;
  for (int i = 0; i < 150; ++i) {
    frames(1);
    highest = std::max(highest, tall->GetPosition().y * 32);
  }
  EXPECT_GT(highest, 400.0f);
  EXPECT_NEAR(tall->GetPosition().y * 32, 376.0f, 1.0f);
}

// The hero's node is its body's centre: on the pack's cloud it rests high
// enough to be held, and from below it jumps into the cloud and falls back.
TEST_F(RainCloudAndNetTest, HeroStandsOnTheCloudAndJumpsIntoItFromBelow) {
  place(EntityRainyCloud::create(), 600, 300);
  placeHero(600, 420);
  frames(60);
  EXPECT_NEAR(hero->getPositionY(), 300 + kCloudHeight / 4 + hero_test_support::kHeroHalfHeight, 1.0f);
  EXPECT_EQ(state(), HeroActionState::Stand);
  EXPECT_TRUE(hero->isTouchingType(16));

  // A low cloud over the land: the jump takes the hero's head into it.
  moveBody(hero->getBody(), 1000, kHeroY);
  auto* low = place(EntityRainyCloud::create(), 1000, kHeroY + 70);
  frames(30);
  ASSERT_EQ(state(), HeroActionState::Stand);
  hold({IUIControl::kJumpBit});
  float highest = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    highest = std::max(highest, hero->getPositionY());
  }
  release({IUIControl::kJumpBit});
  frames(60);
  EXPECT_GT(highest + hero_test_support::kHeroHalfHeight, low->getPositionY() - kCloudHeight / 4);
  EXPECT_NEAR(hero->getPositionY(), kHeroY, 1.0f);
}

TEST_F(RainCloudAndNetTest, DropsFallEvery180UpdatesAtARandomPointBelowTheCloud) {
  // A quarter of the way from the middle to the right edge.
  game_test_support::InjectedClockAndRandom random({nullptr, [] { return 0x60000000; }});
  // Beyond the land's end, so no drop splashes and goes.
  auto* cloud = place(EntityRainyCloud::create(), 2000, 300);
  frames(179);
  EXPECT_TRUE(drops().empty());
  EXPECT_EQ(cloud->getFrameCounter(), 179);
  cloud->update(kFrame);
  ASSERT_EQ(drops().size(), 1u);
  EXPECT_EQ(cloud->getFrameCounter(), 0);
  DynamicRainDrop* drop = drops()[0];
  // 5 px below the picture's lower edge, 40 px right of the middle.
  EXPECT_EQ(drop->getBody()->GetPosition(), ZQBox2d::pixelsToMetres(kite::Vec2(2040, 271)));
  // -12 N·s on 2.082 kg.
  EXPECT_NEAR(drop->getBody()->GetLinearVelocity().y, -5.763f, 0.002f);
  // Off stage until the first step, then hanging 50 px below its body.
  EXPECT_EQ(drop->getPosition(), kite::Vec2(-100, -100));
  frames(1);
  const b2Vec2 body = drop->getBody()->GetPosition();
  EXPECT_EQ(drop->getPosition(), kite::Vec2(body.x * 32, body.y * 32 - 50));
  EXPECT_TRUE(drop->getArmature()->getChildByName("line_move")->isVisible());
  EXPECT_FALSE(drop->getArmature()->getChildByName("line_drop")->isVisible());

  frames(179);
  EXPECT_EQ(drops().size(), 2u);
}

// The drop passes through a box, an enemy and the cloud it came from, and
// splashes on the land; a hero standing below is slowed only while inside.
TEST_F(RainCloudAndNetTest, DropFallsThroughEverythingButLandAndSlowsTheHeroWhileInside) {
  game_test_support::InjectedClockAndRandom random({nullptr, [] { return 0x40000000; }});
  placeHero(kHeroX, kHeroY);
  auto* cloud = place(EntityRainyCloud::create(), kHeroX, 400);
  addStaticBox(kite::Vec2(kHeroX, 300));
  addTestBody(12, kite::Vec2(kHeroX, 240), 0.5f, b2_staticBody);
  Held<DynamicRainDrop> drop(cloud->spawnDrop());
  ASSERT_NE(drop.get(), nullptr);
  int slowedFrames = 0;
  int frame = 0;
  for (; frame < 120 && drop->isFalling(); ++frame) {
    frames(1);
    if (drop->getHero() == hero) {
      ++slowedFrames;
      EXPECT_EQ(totalSpeed(), kSlowSpeed);
      EXPECT_EQ(totalJump(), kSlowJump);
    }
  }
  ASSERT_FALSE(drop->isFalling());
  EXPECT_GT(slowedFrames, 0);
  // Splashing on the land: drawn where it met it; the body falls on through.
  EXPECT_TRUE(drop->getArmature()->getChildByName("line_drop")->isVisible());
  // It moves up to 13 px a step by then.
  EXPECT_NEAR(drop->getPositionY(), kGroundY + 26 - 50, 13.0f);
  const float splashY = drop->getPositionY();
  for (int i = 0; i < 40 && drop->getBody() != nullptr; ++i) {
    frames(1);
    if (drop->getHero() == nullptr) {
      EXPECT_EQ(totalSpeed(), 0.0f);
    }
  }
  EXPECT_EQ(drop->getPositionY(), splashY);
  // The splash's end detached it, and half a second later it is gone.
  EXPECT_EQ(drop->getBody(), nullptr);
  EXPECT_EQ(buffCount(), 0u);
  frames(31);
  EXPECT_EQ(drop->getParent(), nullptr);
}

TEST_F(RainCloudAndNetTest, HeroInsideASplashingDropIsLetGoAtItsEndAndNotCaughtAgain) {
  placeHero(kHeroX, kHeroY);
  Held<DynamicRainDrop> drop(hangDrop(kHeroX, kHeroY + 40));
  frames(1);
  ASSERT_EQ(drop->getHero(), hero);
  // A block in the drop above the hero's head: it splashes with the hero
  // still inside.
  addTestBody(10, kite::Vec2(kHeroX, kHeroY + 70), 0.3f, b2_staticBody, true);
  frames(1);
  ASSERT_FALSE(drop->isFalling());
  EXPECT_EQ(buffCount(), 1u);

  // Out and in again while it splashes: the end of contact lets go, the new
  // contact is ignored.
  moveBody(hero->getBody(), kHeroX + 300, kHeroY);
  frames(2);
  EXPECT_EQ(buffCount(), 0u);
  moveBody(hero->getBody(), kHeroX, kHeroY);
  frames(2);
  EXPECT_EQ(drop->getHero(), nullptr);
  EXPECT_EQ(buffCount(), 0u);
}

TEST_F(RainCloudAndNetTest, SplashEndingOverTheHeroWithdrawsTheBuff) {
  placeHero(kHeroX, kHeroY);
  Held<DynamicRainDrop> drop(hangDrop(kHeroX, kHeroY + 40));
  frames(1);
  addTestBody(2, kite::Vec2(kHeroX, kHeroY + 70), 0.3f, b2_staticBody, true);
  frames(1);
  ASSERT_FALSE(drop->isFalling());
  ASSERT_EQ(buffCount(), 1u);
  for (int i = 0; i < 60 && drop->getBody() != nullptr; ++i) frames(1);
  ASSERT_EQ(drop->getBody(), nullptr);
  // No end of contact can reach a detached drop: the splash's end let go.
  EXPECT_EQ(drop->getHero(), nullptr);
  EXPECT_EQ(buffCount(), 0u);
  EXPECT_EQ(totalSpeed(), 0.0f);
  EXPECT_EQ(totalJump(), 0.0f);
  frames(40);
  EXPECT_EQ(drop->getParent(), nullptr);
}

}  // namespace rain_cloud_and_net_test
