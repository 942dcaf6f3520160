// The slime and the rabbit on a real world with the hero: waiting for a
// first contact, walking and hopping, turning, stomps and attacks read from
// the contact's normal, the card's stun and the two ways of dying.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ZQActionTimeLine.h"
#include "entities/EntityDynamicRabbit.h"
#include "entities/EntityDynamicSlime.h"
#include "entities/EntityFactory.h"
#include "game/InjectedClockAndRandom.h"
#include "game/WorldBoxes.h"
#include "game/hero/HeroTestSupport.h"
#include "hero/YellowCard.h"
#include "hud/IUIControl.h"
#include "2d/Sprite.h"
#include "editor-support/rig/Skeleton.h"
#include "editor-support/rig/SkeletonAnimation.h"

namespace slime_and_rabbit_test {

using hero_test_support::Held;
using hero_test_support::HeroWorldTest;
using game_test_support::InjectedClockAndRandom;
using SlimeState = EntityDynamicSlime::SlimeState;
using RabbitState = EntityDynamicRabbit::RabbitState;

constexpr float kGroundY = 64.0f;
constexpr int kCardType = 1001;
// randomInt(20, 60) answers 20 for a random source of 0.
constexpr int kShortStand = 20;

// A contact between two fixtures whose manifold's local normal is set by the
// test, as seen from fixture A.
class ScriptedContact : public b2Contact {
 public:
  ScriptedContact(b2Fixture* a, b2Fixture* b, float normalX, float normalY) : b2Contact(a, 0, b, 0) {
    m_manifold.type = b2Manifold::e_faceA;
    m_manifold.pointCount = 1;
    m_manifold.localNormal.Set(normalX, normalY);
  }
  void Evaluate(b2Manifold* /*manifold*/, const b2Transform& /*xfA*/, const b2Transform& /*xfB*/) override {}
};

class SlimeAndRabbitTest : public HeroWorldTest {
 protected:
  void SetUp() override {
    HeroWorldTest::SetUp();
    if (HasFatalFailure()) return;
    placeLand(0, 1600, kGroundY);
  }

  // Calls the enemy's begin contact with the other entity; `aboveY` and
  // `rightX` are the normal from the enemy's side (positive: the other is
  // above, to the right), and the enemy is fixture A or B as asked.
  static void touch(EntityBase* enemy, EntityBase* other, b2Body* otherBody, float aboveY, bool enemyFirst,
                    float rightX = 0.0f) {
    b2Fixture* mine = enemy->getBody()->GetFixtureList();
    b2Fixture* theirs = otherBody->GetFixtureList();
    const float sign = enemyFirst ? 1.0f : -1.0f;
    ScriptedContact contact(enemyFirst ? mine : theirs, enemyFirst ? theirs : mine, sign * rightX, sign * aboveY);
    enemy->beginContact(other, &contact);
  }

  // A test entity of the type with a body, standing still in the air.
  EntityBase* floating(int type, float x, float y, b2Body** body = nullptr) {
    b2Body* made = addTestBody(type, kite::Vec2(x, y), 0.3f);
    made->SetGravityScale(0.0f);
    if (body != nullptr) *body = made;
    return box2d_compat::userEntity(made);
  }

  // Frames until the condition holds, at most `limit`; answers how many ran.
  int framesUntil(const std::function<bool()>& done, int limit) {
    int n = 0;
    for (; n < limit && !done(); ++n) frames(1);
    return n;
  }

  // A hurt hero blinks, taking no damage for 3 s: each case has its own.
  HeroBase* freshHero(float x = 900) {
    if (hero != nullptr) {
      forget(hero);
      hero->getBody()->GetWorld()->DestroyBody(hero->getBody());
      hero->removeFromParent();
    }
    return placeHero(x, kGroundY + 45);
  }
};

// --- Slime -------------------------------------------------------------------

TEST_F(SlimeAndRabbitTest, SlimeWaitsInTheAirThenWalksRightOnItsFirstContact) {
  auto* slime = dynamic_cast<EntityDynamicSlime*>(createEntityByClassName("EntityDynamicSlime"));
  ASSERT_NE(slime, nullptr);
  EXPECT_EQ(slime->getType(), 12);
  place(slime, 400, 300);
  b2Body* body = slime->getBody();
  const b2Fixture* fixture = body->GetFixtureList();
  // The 80 × 64 px picture less 35 px each way; Box2D's default 1 kg.
  const b2AABB box = fixture->GetAABB(0);
  EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 45.0f / 32 + 2 * b2_polygonRadius, 1e-4f);
  EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 29.0f / 32 + 2 * b2_polygonRadius, 1e-4f);
  EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
  EXPECT_EQ(fixture->GetFilterData().groupIndex, -13);

  frames(10);
  EXPECT_EQ(slime->getState(), SlimeState::Idle);
  EXPECT_EQ(body->GetLinearVelocity().x, 0.0f);
  framesUntil([&] { return slime->getState() == SlimeState::Walk; }, 120);
  frames(5);
  EXPECT_EQ(slime->getDirection(), 1);
  EXPECT_NEAR(body->GetLinearVelocity().x, 3.0f, 1e-4f);
  EXPECT_EQ(slime->getSkeleton()->getScaleX(), -1.0f);
  const b2Vec2 p = body->GetPosition();
  EXPECT_EQ(slime->getPosition(), kite::Vec2(p.x * 32, p.y * 32 - 30));
}

// The skeleton's picture stands on the ground the body rests on, through
// its whole pulse, whichever way the slime faces.
TEST_F(SlimeAndRabbitTest, SlimeIsDrawnStandingOnTheGroundItsBodyRestsOn) {
  auto* slime = place(EntityDynamicSlime::create(), 300, kGroundY + 40);
  b2Body* wall = addTestBody(10, kite::Vec2(460, kGroundY + 32), 1.0f, b2_staticBody);
  framesUntil([&] { return slime->getContacts().count(box2d_compat::userEntity(wall)) != 0; }, 240);
  bool facedLeft = false;
  for (int frame = 0; frame < 90; ++frame) {
    frames(1);
    facedLeft = facedLeft || slime->getDirection() < 0;
    rig::SkeletonAnimation* skeleton = slime->getSkeleton();
    const kite::Rect drawn = world_boxes::worldBoxOfParentRect(skeleton, skeleton->getBoundingBox());
    ASSERT_GT(drawn.size.height, 60.0f);
    // The fixture's box takes in its skin: its bottom is where it rests.
    EXPECT_NEAR(slime->getBody()->GetFixtureList()->GetAABB(0).lowerBound.y * 32, kGroundY, 0.5f);
    EXPECT_NEAR(drawn.getMinY(), kGroundY, 1.0f) << frame;
    EXPECT_NEAR(drawn.getMidX(), slime->getBody()->GetPosition().x * 32, 1.0f) << frame;
  }
  EXPECT_TRUE(facedLeft);
}

TEST_F(SlimeAndRabbitTest, SlimeTurnsAtTheSideOfABlockButNotAtANetOrTheFloor) {
  auto* slime = place(EntityDynamicSlime::create(), 300, kGroundY + 15);
  // A net on its way and a wall after it.
  b2Body* net = addTestBody(14, kite::Vec2(400, kGroundY + 40), 1.0f, b2_staticBody, true);
  b2Body* wall = addTestBody(10, kite::Vec2(560, kGroundY + 32), 1.0f, b2_staticBody);
  framesUntil([&] { return slime->getContacts().count(box2d_compat::userEntity(net)) != 0; }, 120);
  ASSERT_EQ(slime->getContacts().size(), 2u);
  EXPECT_EQ(slime->getDirection(), 1);
  const int frames = framesUntil([&] { return slime->getDirection() == -1; }, 240);
  EXPECT_LT(frames, 240);
  EXPECT_EQ(slime->getContacts().count(box2d_compat::userEntity(wall)), 1u);
  this->frames(5);
  EXPECT_NEAR(slime->getBody()->GetLinearVelocity().x, -3.0f, 1e-4f);
}

// A side hit sends the slime away from what it touched: met head on it
// turns, hit from behind it walks on; either fixture order, a normal a
// little off the level. Entities of one type share a negative collision
// group, so two slimes in the world pass through each other; met by
// contact, both turn.
TEST_F(SlimeAndRabbitTest, SideHitsSendTheSlimeAwayFromWhatItTouched) {
  const struct {
    int walking;
    float otherOnRight;
    float aboveY;
    bool slimeFirst;
    int after;
  } cases[] = {{1, 1.0f, 0.0f, true, -1},  {1, 1.0f, 0.0f, false, -1},  {-1, -1.0f, 0.0f, true, 1},
               {-1, -1.0f, 0.0f, false, 1}, {1, -1.0f, 0.0f, true, 1},   {-1, 1.0f, 0.0f, false, -1},
               {1, 1.0f, 0.02f, false, -1}, {-1, -1.0f, -0.02f, true, 1}, {1, 1.0f, 0.3f, true, 1}};
  for (const auto& c : cases) {
    auto* slime = place(EntityDynamicSlime::create(), 300, 200);
    auto* other = place(EntityDynamicSlime::create(), 300 + 45 * c.otherOnRight, 200);
    // The first contact of a waiting slime, with the floor, turns it right.
    if (c.walking > 0) {
      b2Body* floorBody = nullptr;
      EntityBase* floor = floating(2, 300, 150, &floorBody);
      touch(slime, floor, floorBody, -1.0f, true);
    }
    slime->setState(SlimeState::Walk);
    ASSERT_EQ(slime->getDirection(), c.walking);
    touch(slime, other, other->getBody(), c.aboveY, c.slimeFirst, c.otherOnRight);
    EXPECT_EQ(slime->getDirection(), c.after) << c.walking << " " << c.otherOnRight << " " << c.aboveY;
    // A second fixture of a slime already touching changes nothing.
    touch(slime, other, other->getBody(), c.aboveY, !c.slimeFirst, -c.otherOnRight);
    EXPECT_EQ(slime->getDirection(), c.after);
    // The first end of contact forgets it.
    slime->endContact(other, nullptr);
    EXPECT_EQ(slime->getContacts().count(other), 0u);
  }
}

// Through the real world: the hero walking into a slime is hit once and
// hops back out of its reach, and within two seconds the slime walks away
// from him, whether they met head on (the slime turned back at a wall, or
// coming at him from his left) or he caught it up from behind.
TEST_F(SlimeAndRabbitTest, HeroWalkingIntoASlimeIsHitOnceHopsBackAndTheSlimeWalksAway) {
  const struct {
    const char* how;
    float heroX, slimeX, wallX;
    int walk;
  } cases[] = {{"head on", 100, 400, 500, 1}, {"from behind", 900, 1000, 0, 1}, {"from his left", 1500, 1300, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // A waiting slime walks right first.
    auto* slime = place(EntityDynamicSlime::create(), c.slimeX, kGroundY + 15);
    if (c.wallX > 0) addTestBody(10, kite::Vec2(c.wallX, kGroundY + 32), 1.0f, b2_staticBody);
    freshHero(c.heroX);
    const int key = c.walk > 0 ? IUIControl::kRightBit : IUIControl::kLeftBit;
    hold({key});
    ASSERT_LT(framesUntil([&] { return hero->getHeroModel().Hp < 100; }, 300), 300);
    const float hitAt = hero->getBody()->GetPosition().x * 32;
    frames(20);
    EXPECT_GT((hitAt - hero->getBody()->GetPosition().x * 32) * static_cast<float>(c.walk), 24.0f);
    EXPECT_EQ(slime->getContacts().count(hero), 0u);
    const b2Body* body = slime->getBody();
    const int away = framesUntil([&] {
      return slime->getDirection() == c.walk && body->GetLinearVelocity().x * static_cast<float>(c.walk) > 0.0f &&
             (body->GetPosition().x - hero->getBody()->GetPosition().x) * static_cast<float>(c.walk) > 0.0f;
    }, 100);
    EXPECT_LT(away, 100);
    EXPECT_EQ(hero->getHeroModel().Hp, 66);
    release({key});
  }
}

// Pushed into a wall by the hero, the slime keeps facing the wall rather
// than pushing back at him (which would keep him from climbing over it);
// once he is gone, it turns from the wall.
TEST_F(SlimeAndRabbitTest, SlimePushedIntoAWallFacesItUntilLetGo) {
  auto* slime = place(EntityDynamicSlime::create(), 300, kGroundY + 15);
  b2Body* wall = addTestBody(10, kite::Vec2(560, kGroundY + 32), 1.0f, b2_staticBody);
  freshHero(200);
  hold({IUIControl::kRightBit});
  const auto& touching = slime->getContacts();
  ASSERT_LT(framesUntil([&] {
    return touching.count(box2d_compat::userEntity(wall)) != 0 && touching.count(hero) != 0;
  }, 600), 600);
  frames(30);
  EXPECT_EQ(slime->getDirection(), 1);
  EXPECT_EQ(hero->getHeroModel().Hp, 66);
  release({IUIControl::kRightBit});
  freshHero(1400);
  frames(10);
  EXPECT_EQ(slime->getDirection(), -1);
  EXPECT_NEAR(slime->getBody()->GetLinearVelocity().x, -3.0f, 1e-4f);
}

// The hero walks right into a slime penned by a low block, pins it there and
// then lets go or holds on. However they met, nothing may stand still: once
// he can be hurt again, within two seconds he is hit, or one of them moves
// off. Held on, every blink's end costs him a hit, down to his death.
TEST_F(SlimeAndRabbitTest, HeroHeldAgainstAPinnedSlimeIsNeverFrozen) {
  const float heroStarts[] = {100, 150, 200, 250};
  for (const bool holdOn : {false, true}) {
    for (const float heroX : heroStarts) {
      SCOPED_TRACE(std::string(holdOn ? "holding on from " : "letting go from ") + std::to_string(heroX));
      auto* slime = place(EntityDynamicSlime::create(), 300, kGroundY + 15);
      b2Body* block = addTestBody(10, kite::Vec2(560, kGroundY + 16), 0.5f, b2_staticBody);
      freshHero(heroX);
      hold({IUIControl::kRightBit});
      const auto& touching = slime->getContacts();
      ASSERT_LT(framesUntil([&] {
        return touching.count(box2d_compat::userEntity(block)) != 0 && touching.count(hero) != 0;
      }, 900), 900);
      if (!holdOn) release({IUIControl::kRightBit});
      // Frames in a row in which the hero could be hurt and nothing
      // happened, measured from the last thing that did.
      int still = 0, longest = 0;
      int hp = hero->getHeroModel().Hp, direction = slime->getDirection();
      float heroAt = hero->getBody()->GetPosition().x, slimeAt = slime->getBody()->GetPosition().x;
      for (int frame = 0; frame < 900 && hero->getActionState() != HeroActionState::Die; ++frame) {
        frames(1);
        const float heroNow = hero->getBody()->GetPosition().x, slimeNow = slime->getBody()->GetPosition().x;
        const bool happened = hero->getHeroModel().Hp != hp || slime->getDirection() != direction ||
                              std::abs(heroNow - heroAt) * 32 > 8 || std::abs(slimeNow - slimeAt) * 32 > 8;
        if (happened) {
          hp = hero->getHeroModel().Hp;
          direction = slime->getDirection();
          heroAt = heroNow;
          slimeAt = slimeNow;
          still = 0;
        } else if (!hero->isInvincible()) {
          longest = std::max(longest, ++still);
        }
      }
      EXPECT_LT(longest, 120);
      if (holdOn) {
        EXPECT_EQ(hero->getActionState(), HeroActionState::Die);
      }
      release({IUIControl::kRightBit});
      forget(slime);
      slime->getBody()->GetWorld()->DestroyBody(slime->getBody());
      slime->removeFromParent();
      block->GetWorld()->DestroyBody(block);
    }
  }
}

// Killed by a slime he holds into, pinned at its pen's block, the hero is
// revived soon after, as the revive popup lets him: the stage stands still
// meanwhile but the blink of the fatal hit runs on. Still holding into the
// slime, he is not hurt before the revival's own blink ends, and is hurt
// again within two seconds of it.
TEST_F(SlimeAndRabbitTest, RevivedBesideASlimeHeIsNotHurtBeforeTheRevivalsBlinkEnds) {
  const int blinkFrames = static_cast<int>(HeroBase::kInvincibleSeconds * 60);
  for (const int reviveAfter : {30, 90, 150}) {
    SCOPED_TRACE(reviveAfter);
    auto* slime = place(EntityDynamicSlime::create(), 300, kGroundY + 15);
    b2Body* block = addTestBody(10, kite::Vec2(560, kGroundY + 16), 0.5f, b2_staticBody);
    freshHero(200);
    hero->setHp(1);
    hold({IUIControl::kRightBit});
    ASSERT_LT(framesUntil([&] { return hero->getActionState() == HeroActionState::Die; }, 900), 900);
    // Waiting on the popup: only the actions run.
    for (int i = 0; i < reviveAfter; ++i) director->getScheduler()->update(hero_test_support::kFrame);
    controller->heroReborn(nullptr);
    const int hurtAt = framesUntil([&] { return hero->getHeroModel().Hp < 100; }, blinkFrames + 150);
    EXPECT_GE(hurtAt, blinkFrames);
    EXPECT_LT(hurtAt, blinkFrames + 120);
    release({IUIControl::kRightBit});
    forget(slime);
    slime->getBody()->GetWorld()->DestroyBody(slime->getBody());
    slime->removeFromParent();
    block->GetWorld()->DestroyBody(block);
  }
}

// Stomp or hurt, for both enemies and both fixture orders.
TEST_F(SlimeAndRabbitTest, OnlyANormalAbovePointNineIsAStomp) {
  const struct {
    float aboveY;
    bool enemyFirst;
    bool stomp;
  } cases[] = {{1.0f, true, true}, {1.0f, false, true},  {0.91f, false, true}, {0.9f, true, false},
               {0.9f, false, false}, {0.0f, true, false}, {-1.0f, false, false}};
  for (const auto& c : cases) {
    auto* slime = place(EntityDynamicSlime::create(), 300, 300);
    auto* rabbit = place(EntityDynamicRabbit::create(), 500, 300);
    for (EntityBase* enemy : {static_cast<EntityBase*>(slime), static_cast<EntityBase*>(rabbit)}) {
      freshHero();
      touch(enemy, hero, hero->getBody(), c.aboveY, c.enemyFirst);
      const std::string what = std::string(enemy == slime ? "slime " : "rabbit ") + std::to_string(c.aboveY) +
                               (c.enemyFirst ? " A" : " B");
      // A stomp bounces the hero; anything else hurts it by a third.
      EXPECT_EQ(hero->getActionState(), c.stomp ? HeroActionState::Jump : HeroActionState::BeAttacked) << what;
      EXPECT_EQ(hero->getHeroModel().Hp, c.stomp ? 100 : 66) << what;
    }
    EXPECT_EQ(slime->getState() == SlimeState::Dead, c.stomp);
    EXPECT_EQ(rabbit->getState() == RabbitState::Dead, c.stomp);
    EXPECT_EQ(rabbit->getState() == RabbitState::Attack, !c.stomp);
    // The rabbit never records the hero.
    EXPECT_TRUE(rabbit->getContacts().empty());
    if (c.stomp) {
      EXPECT_EQ(slime->getBody(), nullptr);
      EXPECT_EQ(rabbit->getBody(), nullptr);
    }
  }
}

// A stunned slime stays put; the hero dropped on it kills it, bounces, and
// the slime jumps away and leaves the stage.
TEST_F(SlimeAndRabbitTest, HeroLandingOnASlimeKillsIt) {
  auto* slime = place(EntityDynamicSlime::create(), 400, kGroundY + 15);
  frames(2);
  slime->setState(SlimeState::Stunned);
  frames(30);
  placeHero(slime->getBody()->GetPosition().x * 32, 220);
  Held<EntityDynamicSlime> held(slime);
  bool bounced = false;
  framesUntil([&] {
    bounced = bounced || heroVelocity().y > 0;
    return slime->getState() == SlimeState::Dead;
  }, 60);
  ASSERT_EQ(slime->getState(), SlimeState::Dead);
  const kite::Vec2 start = slime->getPosition();
  frames(1);
  EXPECT_TRUE(bounced || heroVelocity().y > 0);
  EXPECT_EQ(hero->getHeroModel().Hp, 100);
  // The body went after the step, and the hero forgot it.
  EXPECT_FALSE(hero->isTouchingType(12));
  forget(slime);
  frames(51);
  // Hopped back (against its walk) and up.
  EXPECT_NEAR(slime->getPositionX(), start.x - 100.0f * slime->getDirection(), 2.0f);
  frames(156);
  EXPECT_EQ(slime->getParent(), nullptr);
}

// A card thrown at the enemy from its right, at its body's height.
TEST_F(SlimeAndRabbitTest, ACardStunsFiveSecondsAndASecondCardDoesNotExtendIt) {
  // The longest stand: the rabbit is still counting when the card comes.
  InjectedClockAndRandom random({nullptr, [] { return 0x7fffffff; }});
  auto* slime = place(EntityDynamicSlime::create(), 300, kGroundY + 15);
  auto* rabbit = place(EntityDynamicRabbit::create(), 900, kGroundY + 20);
  frames(10);
  ASSERT_EQ(slime->getState(), SlimeState::Walk);
  auto throwCard = [this](EntityBase* at) {
    YellowCard* card = YellowCard::create();
    const b2Vec2 body = at->getBody()->GetPosition();
    card->createBodyAt(kite::Vec2(body.x * 32 + 150, body.y * 32));
    card->setVelocity(kite::Vec2(-12, 0));
    layer->addChild(card);
    return card;
  };
  Held<YellowCard> first(throwCard(slime));
  Held<YellowCard> second(throwCard(rabbit));
  // Frames since the first cards; when each enemy was stunned and woke.
  int slimeStunned = -1, rabbitStunned = -1, slimeWoke = -1, rabbitWoke = -1;
  int counted = -1;
  YellowCard* later[2] = {nullptr, nullptr};
  for (int frame = 1; frame <= 500 && (slimeWoke < 0 || rabbitWoke < 0); ++frame) {
    frames(1);
    const bool slimeStill = slime->getState() == SlimeState::Stunned;
    const bool rabbitStill = rabbit->getState() == RabbitState::Stunned;
    if (slimeStunned < 0 && slimeStill) slimeStunned = frame;
    if (rabbitStunned < 0 && rabbitStill) rabbitStunned = frame;
    if (slimeStunned >= 0 && slimeWoke < 0 && !slimeStill) slimeWoke = frame;
    if (rabbitStunned >= 0 && rabbitWoke < 0 && !rabbitStill) rabbitWoke = frame;
    if (frame == 60) {
      ASSERT_TRUE(slimeStill && rabbitStill);
      EXPECT_FALSE(first->isAlive());
      EXPECT_FALSE(second->isAlive());
      // A card is never among what the enemy touches.
      EXPECT_EQ(slime->getContacts().count(first.get()), 0u);
      EXPECT_EQ(rabbit->getContacts().count(second.get()), 0u);
      counted = rabbit->getFrameCounter();
    }
    if (frame == 180) {
      // Frozen: the slime no longer walks, the rabbit no longer counts.
      EXPECT_NEAR(slime->getBody()->GetLinearVelocity().x, 0.0f, 0.01f);
      EXPECT_EQ(rabbit->getFrameCounter(), counted);
      later[0] = throwCard(slime);
      later[1] = throwCard(rabbit);
      for (YellowCard* card : later) card->retain();
    }
  }
  for (YellowCard* card : later) {
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isAlive());
    card->release();
  }
  // Both wake 5 s after the first card, as if the second had not come.
  EXPECT_NEAR(slimeWoke - slimeStunned, 300, 1);
  EXPECT_NEAR(rabbitWoke - rabbitStunned, 300, 1);
  EXPECT_EQ(slime->getState(), SlimeState::Walk);
  EXPECT_EQ(rabbit->getState(), RabbitState::Jump);
}

TEST_F(SlimeAndRabbitTest, FairySkillKillsEachWithoutChangingItsState) {
  auto* slime = place(EntityDynamicSlime::create(), 300, kGroundY + 15);
  auto* rabbit = place(EntityDynamicRabbit::create(), 600, kGroundY + 20);
  frames(10);
  Held<EntityDynamicSlime> heldSlime(slime);
  Held<EntityDynamicRabbit> heldRabbit(rabbit);
  const SlimeState slimeState = slime->getState();
  const RabbitState rabbitState = rabbit->getState();
  slime->onKilled();
  rabbit->onKilled();
  forget(slime);
  forget(rabbit);
  EXPECT_EQ(slime->getState(), slimeState);
  EXPECT_EQ(rabbit->getState(), rabbitState);
  const int bodies = controller->getWorld()->GetBodyCount();
  frames(1);
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies - 2);
  // The rabbit fades out in half a second, everything in it with it.
  frames(15);
  EXPECT_NEAR(rabbit->getOpacity(), 128, 12);
  EXPECT_EQ(rabbit->getArmature()->getDisplayedOpacity(), rabbit->getOpacity());
  frames(16);
  EXPECT_EQ(rabbit->getParent(), nullptr);
  // The slime jumps away for 3.4 s.
  EXPECT_NE(slime->getParent(), nullptr);
  frames(175);
  EXPECT_EQ(slime->getParent(), nullptr);
}

TEST_F(SlimeAndRabbitTest, EditorModePickingAndFlipping) {
  auto* slime = place(EntityDynamicSlime::create(), 300, 300);
  auto* rabbit = place(EntityDynamicRabbit::create(), 600, 300);
  // 80 × 64 and 96 × 96 pictures around the node, edges included.
  EXPECT_TRUE(slime->containsPoint(kite::Vec2(340, 332)));
  EXPECT_FALSE(slime->containsPoint(kite::Vec2(341, 300)));
  EXPECT_TRUE(rabbit->containsPoint(kite::Vec2(552, 252)));
  EXPECT_FALSE(rabbit->containsPoint(kite::Vec2(600, 349)));
  EXPECT_FALSE(slime->getEditorSprite()->isVisible());
  EXPECT_FALSE(rabbit->getEditorSprite()->isVisible());
  slime->setEditorMode(true);
  rabbit->setEditorMode(true);
  EXPECT_TRUE(slime->getEditorSprite()->isVisible());
  EXPECT_FALSE(slime->getSkeleton()->isVisible());
  EXPECT_TRUE(rabbit->getEditorSprite()->isVisible());
  EXPECT_FALSE(rabbit->getArmature()->isVisible());

  // Only a true flip mirrors the slime's skeleton; the rabbit's animation
  // turns either way.
  slime->setFlipX(false);
  EXPECT_EQ(slime->getSkeleton()->getSkeleton()->flipX, 0);
  slime->setFlipX(true);
  EXPECT_EQ(slime->getSkeleton()->getSkeleton()->flipX, 1);
  slime->setFlipX(false);
  EXPECT_EQ(slime->getSkeleton()->getSkeleton()->flipX, 1);
  EXPECT_FALSE(slime->isFlipX());
  rabbit->setFlipX(false);
  EXPECT_EQ(rabbit->getArmature()->getScaleX(), -1.0f);
  rabbit->setFlipX(true);
  EXPECT_EQ(rabbit->getArmature()->getScaleX(), 1.0f);
}

// --- Rabbit ------------------------------------------------------------------

TEST_F(SlimeAndRabbitTest, RabbitCountsOnlyOnceItTouchesSomethingThenHopsTwiceToTheLeft) {
  InjectedClockAndRandom random({nullptr, [] { return 0; }});
  auto* rabbit = dynamic_cast<EntityDynamicRabbit*>(createEntityByClassName("EntityDynamicRabbit"));
  ASSERT_NE(rabbit, nullptr);
  EXPECT_EQ(rabbit->getType(), 8);
  place(rabbit, 600, 300);
  b2Body* body = rabbit->getBody();
  // The 96 × 96 px picture less 55 px each way.
  const b2AABB box = body->GetFixtureList()->GetAABB(0);
  EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 41.0f / 32 + 2 * b2_polygonRadius, 1e-4f);
  EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
  EXPECT_EQ(body->GetFixtureList()->GetFilterData().groupIndex, -9);
  EXPECT_EQ(rabbit->getState(), RabbitState::Stand);
  EXPECT_EQ(rabbit->getStandFrames(), kShortStand);
  EXPECT_TRUE(rabbit->getArmature()->getChildByName("line_stand")->isVisible());

  frames(10);
  EXPECT_EQ(rabbit->getFrameCounter(), 0);
  framesUntil([&] { return !rabbit->getContacts().empty(); }, 120);
  const b2Vec2 p = body->GetPosition();
  EXPECT_EQ(rabbit->getPosition(), kite::Vec2(p.x * 32, p.y * 32 - 40));
  framesUntil([&] { return rabbit->getState() == RabbitState::Jump; }, 40);
  ASSERT_EQ(rabbit->getState(), RabbitState::Jump);
  EXPECT_EQ(rabbit->getFrameCounter(), kShortStand);
  EXPECT_EQ(rabbit->getDirection(), -1);
  EXPECT_NEAR(body->GetLinearVelocity().x, -7.5f, 0.3f);
  EXPECT_EQ(rabbit->getArmature()->getScaleX(), 1.0f);
  EXPECT_TRUE(rabbit->getArmature()->getChildByName("line_jump")->isVisible());
  EXPECT_FALSE(rabbit->getArmature()->getChildByName("line_stand")->isVisible());
  const float startX = body->GetPosition().x;

  // Frames 0 to 36 a hop, 36 frame steps: then the second starts, with a
  // new push.
  const int first = framesUntil([&] { return rabbit->getJumpCount() == 1; }, 60);
  EXPECT_NEAR(first, 36, 1);
  EXPECT_NEAR(body->GetLinearVelocity().x, -7.5f, 0.3f);
  const int second = framesUntil([&] { return rabbit->getState() == RabbitState::Stand; }, 60);
  EXPECT_NEAR(second, 36, 1);
  EXPECT_LT(body->GetPosition().x, startX - 1.0f);
  EXPECT_EQ(rabbit->getFrameCounter(), 0);
  EXPECT_EQ(rabbit->getJumpCount(), 0);
  // And again after the next stand.
  EXPECT_EQ(framesUntil([&] { return rabbit->getState() == RabbitState::Jump; }, 60), kShortStand);
}

TEST_F(SlimeAndRabbitTest, RabbitTurnsAtAnythingButTheGround) {
  auto* rabbit = place(EntityDynamicRabbit::create(), 600, 300);
  const struct {
    int type;
    float aboveY;
    int direction;
  } contacts[] = {{2, 1.0f, -1}, {4, 1.0f, 1}, {12, 0.0f, -1}, {10, -1.0f, 1}, {kCardType, 0.0f, 1}};
  for (const auto& c : contacts) {
    b2Body* body = nullptr;
    EntityBase* other = floating(c.type, 600, 400, &body);
    touch(rabbit, other, body, c.aboveY, true);
    EXPECT_EQ(rabbit->getDirection(), c.direction) << c.type;
    // Touching it again changes nothing.
    touch(rabbit, other, body, c.aboveY, false);
    EXPECT_EQ(rabbit->getDirection(), c.direction) << c.type;
  }
  EXPECT_EQ(rabbit->getContacts().size(), 4u);
}

TEST_F(SlimeAndRabbitTest, RabbitAttackHurtsOnEveryContactWithoutRestartingAndThenStands) {
  // The longest stand, so no hop phase starts during the attack.
  InjectedClockAndRandom random({nullptr, [] { return 0x7fffffff; }});
  auto* rabbit = place(EntityDynamicRabbit::create(), 600, kGroundY + 20);
  freshHero();
  frames(10);
  touch(rabbit, hero, hero->getBody(), 0.0f, true);
  ASSERT_EQ(rabbit->getState(), RabbitState::Attack);
  EXPECT_TRUE(rabbit->getArmature()->getChildByName("line_attack")->isVisible());
  frames(10);
  const int frame = rabbit->getTimeline()->getCurrentFrame();
  freshHero();
  touch(rabbit, hero, hero->getBody(), 0.0f, false);
  EXPECT_EQ(hero->getHeroModel().Hp, 66);
  EXPECT_EQ(rabbit->getTimeline()->getCurrentFrame(), frame);
  // Frames 0 to 42, then standing with the count started afresh.
  framesUntil([&] { return rabbit->getState() == RabbitState::Stand; }, 60);
  EXPECT_EQ(rabbit->getState(), RabbitState::Stand);
  EXPECT_TRUE(rabbit->getArmature()->getChildByName("line_stand")->isVisible());
  EXPECT_LE(rabbit->getFrameCounter(), 1);
}

TEST_F(SlimeAndRabbitTest, RabbitStunnedInTheMiddleOfAHopHopsAgainAfterwards) {
  InjectedClockAndRandom random({nullptr, [] { return 0; }});
  auto* rabbit = place(EntityDynamicRabbit::create(), 600, kGroundY + 20);
  b2Body* cardBody = nullptr;
  EntityBase* card = floating(kCardType, 600, 400, &cardBody);
  framesUntil([&] { return rabbit->getState() == RabbitState::Jump; }, 120);
  frames(10);
  ASSERT_EQ(rabbit->getJumpCount(), 0);
  touch(rabbit, card, cardBody, 0.0f, true);
  // The hop runs out during the stun and its phase is dropped.
  EXPECT_NEAR(framesUntil([&] { return rabbit->getState() != RabbitState::Stunned; }, 320), 300, 1);
  EXPECT_EQ(rabbit->getState(), RabbitState::Jump);
  EXPECT_EQ(rabbit->getFrameCounter(), 0);
  EXPECT_EQ(rabbit->getJumpCount(), 0);
  const float x = rabbit->getBody()->GetPosition().x;
  EXPECT_NEAR(framesUntil([&] { return std::abs(rabbit->getBody()->GetLinearVelocity().x) > 7.0f; }, 60),
              kShortStand, 1);
  framesUntil([&] { return rabbit->getState() == RabbitState::Stand; }, 120);
  EXPECT_EQ(rabbit->getState(), RabbitState::Stand);
  EXPECT_NE(rabbit->getBody()->GetPosition().x, x);
}

TEST_F(SlimeAndRabbitTest, StompedRabbitJumpsAwayAndLeaves) {
  auto* rabbit = place(EntityDynamicRabbit::create(), 600, kGroundY + 20);
  placeHero(900, kGroundY + 45);
  frames(10);
  Held<EntityDynamicRabbit> held(rabbit);
  touch(rabbit, hero, hero->getBody(), 1.0f, true);
  ASSERT_EQ(rabbit->getState(), RabbitState::Dead);
  forget(rabbit);
  const kite::Vec2 start = rabbit->getPosition();
  frames(52);
  EXPECT_NEAR(rabbit->getPositionX(), start.x + 100.0f, 2.0f);
  frames(156);
  EXPECT_EQ(rabbit->getParent(), nullptr);
}

}  // namespace slime_and_rabbit_test
