// Spikes, the fire flower and the arrow pad on a real world with the hero:
// who gets hurt or driven, when, and how often.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/EntityArrow.h"
#include "entities/EntityFireFlower.h"
#include "entities/EntityRig.h"
#include "game/entities/TestEntity.h"
#include "game/hero/HeroTestSupport.h"
#include "2d/Sprite.h"

namespace hazards_test {

using hero_test_support::HeroWorldTest;
using hero_test_support::kFrame;

constexpr float kGroundY = 64.0f;
constexpr int kSlimeType = 12;

class HazardsTest : public HeroWorldTest {
 protected:
  // Runs frames until the given second after the first frame.
  void runUntil(float second) {
    const int until = static_cast<int>(std::lround(second * 60));
    frames(until - frame);
    frame = until;
  }
  // The polygon's own size, without the skin Box2D adds around it.
  static b2Vec2 fixtureSize(EntityBase* entity) {
    const b2AABB box = entity->getBody()->GetFixtureList()->GetAABB(0);
    return box.upperBound - box.lowerBound - b2Vec2(2 * b2_polygonRadius, 2 * b2_polygonRadius);
  }
  int frame = 0;
};

TEST_F(HazardsTest, SpikesAreAnUpwardTriangleWithTheDefaultFilterSizedByTheirScale) {
  EntityRig* plain = placeConfigured(EntityRig::create(), 100, 300, {});
  EntityRig* wide = placeConfigured(EntityRig::create(), 300, 300, {{"ScaleX", kite::Value(2.0f)}});
  EntityRig* turned = placeConfigured(EntityRig::create(), 500, 300, {{"r", kite::Value(90.0f)}});
  const b2Fixture* fixture = plain->getBody()->GetFixtureList();
  EXPECT_TRUE(fixture->IsSensor());
  EXPECT_EQ(plain->getBody()->GetType(), b2_staticBody);
  EXPECT_EQ(fixture->GetFilterData().categoryBits, 1);
  EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
  const auto* triangle = static_cast<const b2PolygonShape*>(fixture->GetShape());
  ASSERT_EQ(triangle->m_count, 3);
  // The 64 × 48 px picture: 2 × 1.5 m, apex up.
  EXPECT_NEAR(fixtureSize(plain).x, 2.0f, 0.005f);
  EXPECT_NEAR(fixtureSize(plain).y, 1.5f, 0.005f);
  EXPECT_NEAR(fixtureSize(wide).x, 4.0f, 0.005f);
  EXPECT_TRUE(plain->getBody()->GetFixtureList()->TestPoint(b2Vec2(100.0f / 32, 300.0f / 32 + 0.7f)));
  EXPECT_FALSE(plain->getBody()->GetFixtureList()->TestPoint(b2Vec2(100.0f / 32 + 0.9f, 300.0f / 32 + 0.7f)));
  // Clockwise degrees turn the body the other way round.
  EXPECT_NEAR(turned->getBody()->GetAngle(), -b2_pi / 2, 1e-5);
  // The editor's rectangle is 60 × 80 whatever the picture.
  EXPECT_TRUE(wide->containsPoint(kite::Vec2(330, 340)));
  EXPECT_FALSE(wide->containsPoint(kite::Vec2(331, 300)));
}

TEST_F(HazardsTest, SpikesHurtTheHeroOncePerInvincibilityAndNeverAnEnemy) {
  placeLand(0, 4000, kGroundY);
  EntityRig* spikes = placeConfigured(EntityRig::create(), 300, kGroundY + 24, {});
  // A slime sitting in the spikes.
  addTestBody(kSlimeType, kite::Vec2(300, kGroundY + 16), 0.5f);
  frames(5);
  ASSERT_EQ(spikes->getTouchingEntities().size(), 1u);
  EXPECT_EQ(spikes->getTouchingEntities().at(0)->getType(), kSlimeType);

  placeHero(310, kGroundY + hero_test_support::kHeroHalfHeight);
  frames(2);
  EXPECT_EQ(spikes->getTouchingEntities().size(), 2u);
  EXPECT_EQ(hud->hurtEffects, 1);
  EXPECT_EQ(state(), HeroActionState::BeAttacked);
  // Still on the spikes: invincible until 3 s after the hit.
  frames(170);
  EXPECT_EQ(hud->hurtEffects, 1);
  frames(20);
  EXPECT_EQ(hud->hurtEffects, 2);
  EXPECT_EQ(hero->getHeroModel().Hp, 32);
}

TEST_F(HazardsTest, FireFlowerFiresOnItsTimesAndHitsOnlyWhileFiring) {
  placeLand(0, 4000, kGroundY);
  EntityFireFlower* flower = placeConfigured(
      EntityFireFlower::create(), 400, kGroundY + 32,
      {{"WaitTime", kite::Value(2.0f)}, {"DurationTime", kite::Value(1.0f)}, {"DelayTime", kite::Value(4.0f)}});
  EXPECT_TRUE(flower->getBody()->GetFixtureList()->IsSensor());
  EXPECT_EQ(flower->getBody()->GetFixtureList()->GetFilterData().groupIndex, -16);
  kite::Node* fire = flower->getFireNode()->getChildByName(EntityFireFlower::kFireAnimation);
  ASSERT_NE(fire, nullptr);
  // The hero walks into the resting flower and stays.
  placeHero(400, kGroundY + hero_test_support::kHeroHalfHeight);
  const struct {
    float second;
    bool firing;
    int hurts;
  } probes[] = {{1.9f, false, 0}, {2.05f, true, 1}, {2.9f, true, 1}, {3.1f, false, 1}, {6.9f, false, 1},
                {7.1f, true, 2},  {7.9f, true, 2},  {8.1f, false, 2}, {11.9f, false, 2}, {12.5f, true, 3}};
  for (const auto& probe : probes) {
    SCOPED_TRACE(probe.second);
    runUntil(probe.second);
    EXPECT_EQ(flower->isAttacking(), probe.firing);
    EXPECT_EQ(flower->getPhase(), probe.firing ? 0 : 1);
    EXPECT_EQ(fire->isVisible(), probe.firing);
    EXPECT_TRUE(flower->getFlowerSprite()->isVisible());
    EXPECT_EQ(hud->hurtEffects, probe.hurts);
  }
}

TEST_F(HazardsTest, ArrowDirectionFollowsTheQuadrantOfItsRotation) {
  const b2Vec2 v(1, 2);
  const struct {
    float degrees;
    b2Vec2 expected;
  } cases[] = {{0, {5, 2}},    {45, {1, -5}},  {90, {1, -5}},   {135, {-5, 2}}, {180, {-5, 2}},
               {200, {1, 5}},  {270, {1, 5}},  {300, {5, 2}},   {360, {5, 2}},  {-10, {1, 2}},
               {400, {1, 2}}};
  for (const auto& c : cases) {
    const b2Vec2 driven = EntityArrow::drive(c.degrees, 5.0f, v);
    EXPECT_EQ(driven, c.expected) << c.degrees;
  }
}

// Each arrow in the air with the hero falling through it; the arrow's frame
// comes after the hero's.
TEST_F(HazardsTest, ArrowSetsOneVelocityComponentOfTheOverlappingHeroOnly) {
  const struct {
    float degrees;
    bool vertical;
    float component;
  } cases[] = {{270, true, 5}, {45, true, -5}, {300, false, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    updated.clear();
    const float x = 500 + 1000 * c.degrees / 45;
    placeHero(x, 400);
    EntityArrow* arrow =
        placeConfigured(EntityArrow::create(), x, 400, {{"r", kite::Value(c.degrees)}, {"moveSpeed", kite::Value(5.0f)}});
    // A box in a second such arrow falls freely.
    placeConfigured(EntityArrow::create(), x + 300, 400, {{"r", kite::Value(c.degrees)}});
    b2Body* box = addTestBody(3, kite::Vec2(x + 300, 400), 0.3f);
    frames(3);
    const b2Vec2 v = heroVelocity();
    EXPECT_FLOAT_EQ(c.vertical ? v.y : v.x, c.component);
    // The other component is the world's: falling under gravity.
    if (!c.vertical) {
      EXPECT_LT(v.y, -1.0f);
    }
    EXPECT_NEAR(box->GetLinearVelocity().y, -30.0f * 3 * kFrame, 1e-3);
    EXPECT_EQ(box->GetLinearVelocity().x, 0.0f);
    // The hero's touching set leaves the arrow out.
    EXPECT_FALSE(hero->inputRecord().isTouching(arrow));
  }
  // A 64 × 64 px picture: a sensor of 60 %, 1.2 × 1.2 m.
  EntityArrow* arrow = placeConfigured(EntityArrow::create(), 100, 600, {});
  EXPECT_TRUE(arrow->getBody()->GetFixtureList()->IsSensor());
  EXPECT_NEAR(fixtureSize(arrow).x, 1.2f, 0.005f);
  EXPECT_NEAR(fixtureSize(arrow).y, 1.2f, 0.005f);
}

}  // namespace hazards_test
