// Wind zones and the wind cloud on a real world with the hero: the speed
// buff, the push, the zone's life, and the cloud's gusts and bobbing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "entities/EntityDynamicCloud.h"
#include "entities/EntityFactory.h"
#include "entities/PowerSensor.h"
#include "game/hero/HeroTestSupport.h"
#include "stage/GameStates.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/timeline/ActionTimeline.h"

namespace wind_test {

using hero_test_support::HeroWorldTest;
using hero_test_support::kFrame;

constexpr float kHeroX = 400;
constexpr float kHeroY = 64 + hero_test_support::kHeroHalfHeight;

class WindTest : public HeroWorldTest {
 protected:
  // A zone of the size centred at the point, moving at (vx, vy) m/s.
  PowerSensor* zoneAt(float x, float y, const kite::Size& size, float vx, float vy, float power) {
    PowerSensor* zone = PowerSensor::create();
    zone->createBodyAt(kite::Vec2(x, y), size);
    zone->startMoving(vx, vy);
    zone->setPower(power);
    layer->addChild(zone);
    return zone;
  }

  // A zone far wider than its one second of travel, over the hero.
  PowerSensor* wideZoneOverHero(float vx, float power) {
    return zoneAt(kHeroX, kHeroY, kite::Size(4000, 400), vx, 0, power);
  }

  void standingHero() {
    placeLand(0, 4000, 64);
    placeHero(kHeroX, kHeroY);
    frames(10);
  }

  void setState(State<GameBLL>* state) { controller->getStateMachine()->changeState(state); }

  // The scheduler alone: the zones' own updates, no world step.
  void scheduled(int n) {
    for (int i = 0; i < n; ++i) director->getScheduler()->update(kFrame);
  }

  float speedBuffs() const { return HeroBuffManager::getInstance()->getTotalSpeed(); }

  std::vector<PowerSensor*> zones() const {
    std::vector<PowerSensor*> found;
    for (kite::Node* child : layer->getChildren())
      if (auto* zone = dynamic_cast<PowerSensor*>(child)) found.push_back(zone);
    return found;
  }
};

TEST_F(WindTest, ZoneIsAMovingSensorWhosePictureFadesIn) {
  PowerSensor* zone = zoneAt(300, 300, kite::Size(80, 100), -30, 0, 1);
  EXPECT_EQ(zone->getType(), 14);
  EXPECT_TRUE(zone->getPropertyFlag3());
  EXPECT_FALSE(zone->isSolidForHero());
  b2Body* body = zone->getBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_kinematicBody);
  EXPECT_TRUE(body->IsBullet());
  EXPECT_TRUE(body->IsFixedRotation());
  EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(-30, 0));
  const b2Fixture* fixture = body->GetFixtureList();
  EXPECT_TRUE(fixture->IsSensor());
  EXPECT_EQ(fixture->GetFilterData().groupIndex, -15);
  const b2Vec2 corner = static_cast<const b2PolygonShape*>(fixture->GetShape())->m_vertices[2];
  EXPECT_NEAR(corner.x, 40.0f / 32, 1e-6f);
  EXPECT_NEAR(corner.y, 50.0f / 32, 1e-6f);
  // The picture turns, the body does not.
  zone->setRotationFromBody(30);
  EXPECT_EQ(zone->getSprite()->getRotation(), 30);
  EXPECT_EQ(body->GetAngle(), 0);

  EXPECT_EQ(zone->getSprite()->getOpacity(), 10);
  scheduled(10);
  EXPECT_GT(zone->getSprite()->getOpacity(), 100);
  scheduled(50);
  EXPECT_EQ(zone->getSprite()->getOpacity(), 30);
}

// Wind towards -x at 30 m/s: 3 m/s off the running speed of a hero facing
// right, 3 m/s on for one facing left; two zones add up.
TEST_F(WindTest, ZoneChangesTheHeroSpeedWithAndAgainstTheWind) {
  const struct {
    int facing;
    int zones;
    float buff;
  } cases[] = {{1, 1, -3}, {-1, 1, 3}, {1, 2, -6}};
  standingHero();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing * 10 + c.zones);
    hero->move(c.facing);
    frames(5);
    ASSERT_EQ(hero->getLastDirection(), c.facing);
    for (int i = 0; i < c.zones; ++i) zoneAt(hero->getPositionX(), kHeroY, kite::Size(4000, 400), -30, 0, 0);
    frames(30);
    EXPECT_NEAR(speedBuffs(), c.buff, 1e-4f);
    for (PowerSensor* zone : zones()) EXPECT_EQ(zone->getHero(), hero);
    // Expired after just over a second: the buff goes with it.
    frames(31);
    EXPECT_NEAR(speedBuffs(), 0, 1e-6f);
    for (PowerSensor* zone : zones()) {
      EXPECT_GT(zone->getAge(), 1.0f);
      EXPECT_EQ(zone->getBody(), nullptr);
    }
    // Half a second later the zones have left.
    frames(31);
    EXPECT_TRUE(zones().empty());
  }
}

TEST_F(WindTest, LeavingAZoneWithdrawsTheBuffAtOnce) {
  standingHero();
  // A cloud-sized zone starting to the hero's right, blowing past it.
  PowerSensor* zone = zoneAt(kHeroX + 100, kHeroY, kite::Size(80, 100), -30, 0, 0);
  float lowest = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    lowest = std::min(lowest, speedBuffs());
  }
  EXPECT_NEAR(lowest, -3, 1e-4f);
  EXPECT_EQ(zone->getHero(), nullptr);
  EXPECT_NEAR(speedBuffs(), 0, 1e-6f);
  EXPECT_LT(zone->getAge(), 1.0f);
}

// The push is the wind's velocity × power × 0.1 as an impulse every frame,
// and only while the stage runs: paused, or waiting on the revive popup,
// the frozen hero gets none.
TEST_F(WindTest, ZonePushesOnlyWithPowerAndOnlyWhileTheStageRuns) {
  const struct {
    float power;
    State<GameBLL>* state;
    bool pushes;
  } cases[] = {{1, GameStateRun::Instance(), true},
               {0.5f, GameStateRun::Instance(), true},
               {0, GameStateRun::Instance(), false},
               {1, GameStatePause::Instance(), false},
               {1, GameStateFail::Instance(), false}};
  standingHero();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.power);
    PowerSensor* zone = wideZoneOverHero(-30, c.power);
    frames(1);
    ASSERT_EQ(zone->getHero(), hero);
    setState(c.state);
    hero->getBody()->SetLinearVelocity(b2Vec2(0, 0));
    // The zone's own frames alone: a running controller would step the
    // world too.
    for (int i = 0; i < 10; ++i) zone->update(kFrame);
    const float expected = c.pushes ? -30 * c.power * 0.1f * 10 / hero->getBody()->GetMass() : 0.0f;
    EXPECT_NEAR(hero->getBody()->GetLinearVelocity().x, expected, 1e-4f);
    EXPECT_EQ(hero->getBody()->GetLinearVelocity().y, 0);
    // The buff keeps its value meanwhile.
    EXPECT_NEAR(speedBuffs(), -3, 1e-4f);
    setState(GameStateReadly::Instance());
    zone->removeFromParent();
    HeroBuffManager::getInstance()->clear();
  }
}

// A zone keeps ageing in a pause and may expire and leave the layer in it;
// the world steps again only after, and must not reach the zone then.
TEST_F(WindTest, ZoneExpiringDuringAPauseIsGoneSafelyWhenTheStageResumes) {
  standingHero();
  setState(GameStateRun::Instance());
  const int32 bodies = controller->getWorld()->GetBodyCount();
  PowerSensor* zone = wideZoneOverHero(-30, 1);
  frames(1);
  ASSERT_EQ(zone->getHero(), hero);
  setState(GameStatePause::Instance());
  const b2Vec2 frozen = hero->getBody()->GetLinearVelocity();
  scheduled(100);
  EXPECT_EQ(zone->getParent(), nullptr);
  EXPECT_EQ(hero->getBody()->GetLinearVelocity(), frozen);
  EXPECT_NEAR(speedBuffs(), 0, 1e-6f);
  // The zone's node is freed here.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  setState(GameStateRun::Instance());
  frames(2);
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies);
  EXPECT_NEAR(speedBuffs(), 0, 1e-6f);
}

class CloudTest : public WindTest {
 protected:
  EntityDynamicCloud* placeCloud(float x, float y, kite::ValueMap keys = {}) {
    EntityDynamicCloud* cloud = EntityDynamicCloud::create();
    keys["x"] = x;
    keys["y"] = y;
    cloud->loadConfig(keys);
    return place(cloud, x, y);
  }

  // The frame (from 1) on which each zone appeared, over n frames.
  std::vector<int> zoneFrames(int n) {
    std::vector<int> found;
    std::map<PowerSensor*, int> seen;
    for (int frame = 1; frame <= n; ++frame) {
      frames(1);
      for (PowerSensor* zone : zones()) {
        if (seen.count(zone) != 0) continue;
        seen[zone] = frame;
        found.push_back(frame);
      }
    }
    return found;
  }
};

// The first cycle starts 5 s after the cloud does, whatever "WaitTime"
// says; each of the timeline's two "start" events sends "BulletCount"
// zones "DelayTime" apart (all at once without the key); none at all for a
// count of 0.
TEST_F(CloudTest, GustsStartFiveSecondsInAndSendBulletCountZonesDelayTimeApart) {
  const struct {
    kite::ValueMap keys;
    int perGust;
    int spacing;
  } cases[] = {
      {{{"WaitTime", kite::Value(1.0f)}, {"DelayTime", kite::Value(0.1f)}, {"BulletCount", kite::Value(8)}}, 8, 6},
      {{{"BulletCount", kite::Value(3)}}, 3, 0},
      {{{"BulletCount", kite::Value(0)}, {"DelayTime", kite::Value(0.1f)}}, 0, 0},
  };
  float x = 1000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perGust);
    EntityDynamicCloud* cloud = placeCloud(x, 500, c.keys);
    x += 3000;
    const std::vector<int> found = zoneFrames(420);
    ASSERT_EQ(found.size(), static_cast<size_t>(2 * c.perGust));
    if (c.perGust > 0) {
      EXPECT_GE(found[0], 302);
      EXPECT_LE(found[0], 316);
      EXPECT_NEAR(found[1] - found[0], c.spacing, 1);
      // The second "start" 50 frames after the first.
      EXPECT_NEAR(found[c.perGust] - found[0], 50, 1);
    }
    cloud->removeFromParent();
    updated.clear();
    frames(120);
    ASSERT_TRUE(zones().empty());
  }
}

TEST_F(CloudTest, InTheEditorTheCloudNeverGusts) {
  EntityDynamicCloud* cloud = EntityDynamicCloud::create();
  cloud->setEditorMode(true);
  place(cloud, 600, 500);
  EXPECT_TRUE(zoneFrames(420).empty());
}

// Unflipped the wind leaves the left side towards -x and the cloud bobs
// down first; "IsFlipX" 1 mirrors both; a turned cloud blows and bobs along
// its own axes.
TEST_F(CloudTest, FlipAndRotationChooseTheWindSideAndTheFirstBob) {
  const struct {
    int flip;
    float rotation;
    kite::Vec2 offset;
    b2Vec2 wind;
    b2Vec2 firstBob;
  } cases[] = {{0, 0, {-100, 0}, {-30, 0}, {0, -2}},
               {1, 0, {100, 0}, {30, 0}, {0, 2}},
               {0, 90, {0, 100}, {0, 30}, {2, 0}}};
  float x = 600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flip * 1000 + c.rotation);
    EntityDynamicCloud* cloud =
        placeCloud(x, 500, {{"IsFlipX", kite::Value(c.flip)}, {"r", kite::Value(c.rotation)},
                            {"ScaleX", kite::Value(2.0f)}});
    x += 1000;
    EXPECT_EQ(cloud->getArmature()->getScaleX(), c.flip ? -1 : 1);
    b2Body* body = cloud->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    EXPECT_NEAR(body->GetAngle(), -c.rotation * 3.14159265f / 180, 1e-5f);
    const b2Fixture* fixture = body->GetFixtureList();
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -10);
    // 90 × 60 px whatever the scale.
    const b2Vec2 corner = static_cast<const b2PolygonShape*>(fixture->GetShape())->m_vertices[2];
    EXPECT_NEAR(corner.x, 1.40625f, 1e-6f);
    EXPECT_NEAR(corner.y, 0.9375f, 1e-6f);

    cloud->spawnWind();
    ASSERT_EQ(zones().size(), 1u);
    PowerSensor* zone = zones()[0];
    const b2Vec2 at = zone->getBody()->GetPosition();
    EXPECT_NEAR(at.x * 32, cloud->getPositionX() + c.offset.x, 1e-3f);
    EXPECT_NEAR(at.y * 32, cloud->getPositionY() + c.offset.y, 1e-3f);
    EXPECT_NEAR(zone->getBody()->GetLinearVelocity().x, c.wind.x, 1e-4f);
    EXPECT_NEAR(zone->getBody()->GetLinearVelocity().y, c.wind.y, 1e-4f);
    EXPECT_EQ(zone->getScaleX(), c.flip ? -1 : 1);
    EXPECT_EQ(zone->getSprite()->getRotation(), c.rotation);
    EXPECT_EQ(zone->getPower(), 0);
    zone->removeFromParent();

    // 20 frames one way, then 20 the other.
    cloud->update(kFrame);
    EXPECT_NEAR(body->GetLinearVelocity().x, c.firstBob.x, 1e-5f);
    EXPECT_NEAR(body->GetLinearVelocity().y, c.firstBob.y, 1e-5f);
    for (int i = 0; i < 19; ++i) cloud->update(kFrame);
    EXPECT_NEAR(body->GetLinearVelocity().y, c.firstBob.y, 1e-5f);
    cloud->update(kFrame);
    EXPECT_NEAR(body->GetLinearVelocity().x, -c.firstBob.x, 1e-5f);
    EXPECT_NEAR(body->GetLinearVelocity().y, -c.firstBob.y, 1e-5f);
  }
}

}  // namespace wind_test
