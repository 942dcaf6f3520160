// The cannon and the pea shooter on a real world: when they attack, where
// their shots start and how fast they fly, and their bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "entities/BulletBase.h"
#include "entities/EntityDynamicCannon.h"
#include "entities/EntityDynamicPeaShooter.h"
#include "game/hero/HeroTestSupport.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "editor-support/timeline/Frame.h"
#include "renderer/TextureCache.h"

namespace shooter_test {

using hero_test_support::HeroWorldTest;
using hero_test_support::kFrame;

enum class Kind { Cannon, PeaShooter };

struct ShooterCase {
  Kind kind;
  const char* attack;
  const char* event;
};

const ShooterCase kCannon{Kind::Cannon, "line_attack_2", "attack2"};
const ShooterCase kPeaShooter{Kind::PeaShooter, "line_attack_1", "attack1"};

class ShooterTest : public HeroWorldTest {
 protected:
  // A shooter of the kind loaded from `keys` at the point, with its body.
  EntityShooterBase* placeShooter(Kind kind, float x, float y, kite::ValueMap keys = {}) {
    EntityShooterBase* shooter = kind == Kind::Cannon ? static_cast<EntityShooterBase*>(EntityDynamicCannon::create())
                                                      : EntityDynamicPeaShooter::create();
    keys["x"] = x;
    keys["y"] = y;
    shooter->loadConfig(keys);
    return place(shooter, x, y);
  }

  static bool attacking(EntityShooterBase* shooter, const char* attack) {
    kite::Node* child = shooter->getArmature()->getChildByName(attack);
    return child != nullptr && child->isVisible();
  }

  // The bullets now on the layer.
  std::vector<BulletBase*> bullets() const {
    std::vector<BulletBase*> found;
    for (kite::Node* child : layer->getChildren())
      if (auto* bullet = dynamic_cast<BulletBase*>(child)) found.push_back(bullet);
    return found;
  }

  // The frames (counted from 1) on which an attack started, and every bullet
  // fired, over n frames.
  std::vector<int> attackStarts(EntityShooterBase* shooter, const char* attack, int n, std::set<BulletBase*>& shots) {
    std::vector<int> starts;
    bool was = attacking(shooter, attack);
    for (int frame = 1; frame <= n; ++frame) {
      frames(1);
      const bool now = attacking(shooter, attack);
      if (now && !was) starts.push_back(frame);
      was = now;
      for (BulletBase* bullet : bullets()) shots.insert(bullet);
    }
    return starts;
  }

  static editor::timeline::EventFrame* eventFrame(const char* name) {
    editor::timeline::EventFrame* frame = editor::timeline::EventFrame::create();
    frame->setEvent(name);
    return frame;
  }
};

// Without keys: the first attack once the 3 s wait is over, then every 8 s
// (cannon) or 5 s (pea shooter), standing in between; each shot leaves
// straight ahead on the attack's event frame, out of the shooter's own box.
TEST_F(ShooterTest, WithoutKeysTheFirstAttackComesAfterThreeSecondsThenEveryInterval) {
  const struct {
    ShooterCase shooter;
    float interval;
    int eventFrame;
    int attacks;
    int shots;
  } cases[] = {{kCannon, 8.0f, 75, 2, 2}, {kPeaShooter, 5.0f, 30, 3, 2}};
  placeLand(0, 4000, 64);
  float x = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shooter.attack);
    EntityShooterBase* shooter = placeShooter(c.shooter.kind, x, 120);
    x += 1000;
    std::set<BulletBase*> shots;
    const std::vector<int> starts = attackStarts(shooter, c.shooter.attack, 800, shots);
    ASSERT_EQ(starts.size(), static_cast<size_t>(c.attacks));
    EXPECT_NEAR(starts[0], 181, 1);
    EXPECT_NEAR(starts[1] - starts[0], c.interval * 60, 1);
    EXPECT_EQ(shots.size(), static_cast<size_t>(c.shots));
    for (BulletBase* shot : shots) {
      ASSERT_NE(shot->getBody(), nullptr);
      EXPECT_TRUE(shot->isVisible());
      // 200 m/s is past the world's limit of 2 m per step: it flies at the
      // limit.
      EXPECT_NEAR(shot->getBody()->GetLinearVelocity().x, b2_maxTranslation / kFrame, 0.01f);
      EXPECT_NEAR(shot->getBody()->GetLinearVelocity().y, 0, 0.01f);
      EXPECT_GT(shot->getPositionX(), shooter->getPositionX() + 1000);
    }
    for (BulletBase* shot : bullets()) shot->removeFromParent();
    layer->removeChild(shooter);
    updated.clear();
  }
}

TEST_F(ShooterTest, WaitTimeZeroAttacksOnTheFirstUpdateAndAShortIntervalCutsTheShotOff) {
  // A pea shooter's shot comes 0.5 s into its attack: restarted every 0.4 s,
  // it never fires.
  const struct {
    ShooterCase shooter;
    float delay;
    bool fires;
  } cases[] = {{kCannon, 5.0f, true}, {kPeaShooter, 5.0f, true}, {kPeaShooter, 0.4f, false},
               {kPeaShooter, 1.0f, true}};
  float y = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    EntityShooterBase* shooter =
        placeShooter(c.shooter.kind, 300, y, {{"WaitTime", kite::Value(0.0f)}, {"DelayTime", kite::Value(c.delay)}});
    y += 200;
    std::set<BulletBase*> shots;
    const std::vector<int> starts = attackStarts(shooter, c.shooter.attack, 90, shots);
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0], 1);
    EXPECT_EQ(!shots.empty(), c.fires);
    for (BulletBase* shot : bullets()) shot->removeFromParent();
    updated.clear();
  }
}

// The muzzle from the node position and the picture (cannon 96 × 64, pea
// shooter 64 × 96), the velocity from "FireAngle" and "FirePower", mirrored
// by a negative "ScaleX".
TEST_F(ShooterTest, ShotStartsAtTheMuzzleWithTheVelocityOfAngleAndPower) {
  const struct {
    ShooterCase shooter;
    float scaleX;
    float angle;
    float power;
    kite::Vec2 muzzle;
    b2Vec2 velocity;
    const char* picture;
  } cases[] = {
      {kCannon, 1, 0, 200, {48, 12.8f}, {200, 0}, BulletBase::kBallPicture},
      {kCannon, -1, 30, 10, {-48, 12.8f}, {-8.660254f, 5}, BulletBase::kBallPicture},
      {kCannon, 0, 45, 10, {0, 12.8f}, {0, 7.0710678f}, BulletBase::kBallPicture},
      {kPeaShooter, 1, 0, 200, {20, 49.2f}, {200, 0}, BulletBase::kPeaPicture},
      {kPeaShooter, -1, 90, 10, {-20, 49.2f}, {0, 10}, BulletBase::kPeaPicture},
      {kPeaShooter, 2, -30, 4, {40, 49.2f}, {6.928203f, -2}, BulletBase::kPeaPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shooter.event) + " " + std::to_string(c.scaleX) + " " + std::to_string(c.angle));
    EntityShooterBase* shooter =
        placeShooter(c.shooter.kind, 640, 300,
                     {{"ScaleX", kite::Value(c.scaleX)}, {"FireAngle", kite::Value(c.angle)},
                      {"FirePower", kite::Value(c.power)}});
    // Another shooter's event fires nothing.
    shooter->onFrameEvent(eventFrame(c.shooter.kind == Kind::Cannon ? "attack1" : "attack2"));
    EXPECT_TRUE(bullets().empty());
    shooter->onFrameEvent(eventFrame(c.shooter.event));
    ASSERT_EQ(bullets().size(), 1u);
    BulletBase* shot = bullets()[0];
    ASSERT_NE(shot->getBody(), nullptr);
    const b2Vec2 at = shot->getBody()->GetPosition();
    EXPECT_NEAR(at.x * 32, 640 + c.muzzle.x, 1e-3f);
    EXPECT_NEAR(at.y * 32, 300 + c.muzzle.y, 1e-3f);
    EXPECT_NEAR(shot->getBody()->GetLinearVelocity().x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(shot->getBody()->GetLinearVelocity().y, c.velocity.y, 1e-4f);
    EXPECT_EQ(shot->getSprite()->getTexture(), director->getTextureCache()->addImage(c.picture));
    shot->removeFromParent();
    shooter->removeFromParent();
  }
}

// The cannon stands on a static body; the heavy pea shooter falls onto the
// land and can be pushed, never turning. Each node sits below its body.
TEST_F(ShooterTest, PeaShooterFallsAndTheCannonNeverMoves) {
  placeLand(0, 4000, 64);
  const struct {
    ShooterCase shooter;
    b2BodyType type;
    b2Vec2 half;
    float density;
    float restitution;
    int group;
    float drop;
  } cases[] = {{kCannon, b2_staticBody, {96 * 0.3f / 32, 64 * 0.2f / 32}, 20, 0, -25, 0.2f * 64},
               {kPeaShooter, b2_dynamicBody, {64 * 0.25f / 32, 96 * 0.5f / 32}, 50, -10, -8, 0.5f * 96}};
  std::vector<EntityShooterBase*> shooters;
  float x = 300;
  for (const auto& c : cases) {
    EntityShooterBase* shooter = placeShooter(c.shooter.kind, x, 300, {{"WaitTime", kite::Value(100.0f)}});
    x += 400;
    b2Body* body = shooter->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), c.type);
    EXPECT_TRUE(body->IsFixedRotation());
    const b2Fixture* fixture = body->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), c.restitution);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, c.group);
    // The box's upper right corner.
    const b2Vec2 corner = static_cast<const b2PolygonShape*>(fixture->GetShape())->m_vertices[2];
    EXPECT_NEAR(corner.x, c.half.x, 1e-5f);
    EXPECT_NEAR(corner.y, c.half.y, 1e-5f);
    shooters.push_back(shooter);
  }
  frames(120);
  EntityShooterBase* cannon = shooters[0];
  EntityShooterBase* pea = shooters[1];
  EXPECT_EQ(cannon->getBody()->GetPosition(), b2Vec2(300.0f / 32, 300.0f / 32));
  EXPECT_NEAR(cannon->getPositionY(), 300 - cases[0].drop, 1e-3f);
  // Resting on the land: the body's bottom at y 64.
  EXPECT_NEAR(pea->getBody()->GetPosition().y * 32, 64 + 48, 1.0f);
  EXPECT_NEAR(pea->getPositionY(), pea->getBody()->GetPosition().y * 32 - cases[1].drop, 1e-3f);
  EXPECT_FLOAT_EQ(pea->getBody()->GetAngle(), 0);
  // A push moves it.
  pea->getBody()->ApplyLinearImpulse(b2Vec2(pea->getBody()->GetMass() * 2, 0),
                                     pea->getBody()->GetWorldCenter(), true);
  const float before = pea->getPositionX();
  frames(10);
  EXPECT_GT(pea->getPositionX(), before + 2);
}

// A fairy's area skill kills a pea shooter: it leaves the world, fades out
// and goes; the cannon shrugs it off.
TEST_F(ShooterTest, AKilledPeaShooterFadesOutAndTheCannonIsNotKilled) {
  placeLand(0, 4000, 64);
  EntityShooterBase* cannon = placeShooter(Kind::Cannon, 300, 100);
  EntityShooterBase* pea = placeShooter(Kind::PeaShooter, 700, 112);
  frames(2);
  const int32 bodies = controller->getWorld()->GetBodyCount();
  cannon->onKilled();
  pea->onKilled();
  // Out of the level's list, as the controller's removeEntity does.
  updated.pop_back();
  frames(1);
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies - 1);
  EXPECT_EQ(cannon->getParent(), layer);
  frames(15);
  EXPECT_NEAR(pea->getOpacity(), 255 / 2, 10);
  frames(16);
  EXPECT_EQ(pea->getParent(), nullptr);
  EXPECT_EQ(cannon->getParent(), layer);
  EXPECT_EQ(cannon->getOpacity(), 255);
}

}  // namespace shooter_test
