// The card projectile on a real world: its sensor body, its looping flight,
// and the single explosion on the first contact with anything but the hero.
#include <gtest/gtest.h>

#include "ZQActionTimeLine.h"
#include "game/hero/HeroTestSupport.h"
#include "hero/YellowCard.h"

namespace yellow_card_test {

using hero_test_support::kFrame;

class YellowCardTest : public hero_test_support::HeroWorldTest {
 protected:
  void TearDown() override {
    for (YellowCard* card : cards) card->release();
    HeroWorldTest::TearDown();
  }

  // A card on the layer at `at` (pixels), flying at `velocity` (m/s); kept
  // alive by the test so it can be looked at after it left.
  YellowCard* launch(const kite::Vec2& at, const kite::Vec2& velocity) {
    YellowCard* card = YellowCard::create();
    card->retain();
    cards.push_back(card);
    card->createBodyAt(at);
    card->setVelocity(velocity);
    layer->addChild(card);
    return card;
  }

  bool childShown(YellowCard* card, const char* name) {
    kite::Node* child = card->getCardNode()->getChildByName(name);
    return child != nullptr && child->isVisible();
  }

  std::vector<YellowCard*> cards;
};

TEST_F(YellowCardTest, BodyIsAKinematicSensorOfTheCardsSize) {
  YellowCard* card = launch(kite::Vec2(320.0f, 64.0f), kite::Vec2(-30.0f, 0.0f));
  b2Body* body = card->getBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_kinematicBody);
  EXPECT_EQ(body->GetPosition(), b2Vec2(10.0f, 2.0f));
  EXPECT_TRUE(body->IsFixedRotation());
  EXPECT_EQ(box2d_compat::userEntity(body), card);
  EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(-30.0f, 0.0f));
  b2Fixture* fixture = card->getFixture();
  ASSERT_NE(fixture, nullptr);
  EXPECT_TRUE(fixture->IsSensor());
  EXPECT_EQ(box2d_compat::userEntity(fixture), card);
  EXPECT_EQ(fixture->GetFilterData().groupIndex, -1002);
  EXPECT_EQ(fixture->GetFilterData().categoryBits, 4);
  EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
  // The box's corners, without the polygon skin.
  const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
  ASSERT_EQ(box->m_count, 4);
  b2Vec2 low = box->m_vertices[0], high = box->m_vertices[0];
  for (int i = 1; i < box->m_count; ++i) {
    low = b2Min(low, box->m_vertices[i]);
    high = b2Max(high, box->m_vertices[i]);
  }
  EXPECT_FLOAT_EQ((high.x - low.x) * 32, 41.0f);
  EXPECT_FLOAT_EQ((high.y - low.y) * 32, 52.0f);
  EXPECT_EQ(card->getType(), 1001);
}

TEST_F(YellowCardTest, CardPassesTheHeroAndFliesOnLooping) {
  placeLand(0, 2000, 64);
  placeHero(300, 64 + hero_test_support::kHeroHalfHeight);
  YellowCard* card = launch(kite::Vec2(200.0f, 109.0f), kite::Vec2(10.0f, 0.0f));
  EXPECT_TRUE(childShown(card, YellowCard::kFlightAnimation));
  EXPECT_FALSE(childShown(card, YellowCard::kBoomAnimation));
  // 10 m/s is 320 px/s: through the hero and well past it in a second.
  int maxFrame = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    maxFrame = std::max(maxFrame, card->getCardTimeline()->getCurrentFrame());
  }
  EXPECT_TRUE(card->isAlive());
  EXPECT_NEAR(card->getPositionX(), 200.0f + 320.0f, 1.0f);
  EXPECT_EQ(card->getParent(), layer);
  EXPECT_LE(maxFrame, 2);
  EXPECT_TRUE(childShown(card, YellowCard::kFlightAnimation));
}

TEST_F(YellowCardTest, TwoContactsInOneStepExplodeTheCardOnce) {
  addTestBody(12, kite::Vec2(400.0f, 300.0f), 0.5f);
  addTestBody(8, kite::Vec2(420.0f, 300.0f), 0.5f);
  YellowCard* card = launch(kite::Vec2(410.0f, 300.0f), kite::Vec2(5.0f, 0.0f));
  const int bodies = controller->getWorld()->GetBodyCount();
  frames(1);
  EXPECT_FALSE(card->isAlive());
  // One body queued once (a second destroy would not survive the step).
  EXPECT_EQ(controller->getWorld()->GetBodyCount(), bodies - 1);
  EXPECT_TRUE(childShown(card, YellowCard::kBoomAnimation));
  EXPECT_FALSE(childShown(card, YellowCard::kFlightAnimation));

  // The node no longer moves, and goes after 0.1 s.
  const kite::Vec2 at = card->getPosition();
  for (int i = 0; i < 4; ++i) {
    controller->getBox2d()->step(kFrame);
    director->getScheduler()->update(kFrame);
  }
  EXPECT_EQ(card->getPosition(), at);
  EXPECT_EQ(card->getParent(), layer);
  for (int i = 0; i < 4; ++i) director->getScheduler()->update(kFrame);
  EXPECT_EQ(card->getParent(), nullptr);
}

TEST_F(YellowCardTest, NodeStopsWhereTheCardHit) {
  addTestBody(12, kite::Vec2(380.0f, 300.0f), 0.5f);
  YellowCard* card = launch(kite::Vec2(300.0f, 300.0f), kite::Vec2(10.0f, 0.0f));
  int frame = 0;
  for (; frame < 60 && card->isAlive(); ++frame) frames(1);
  ASSERT_FALSE(card->isAlive());
  const kite::Vec2 at = card->getPosition();
  // Stopped at the box's edge (its 16 px half-width and the card's 20.5),
  // within one frame's flight.
  EXPECT_GT(at.x, 380.0f - 16.0f - 20.5f - 6.0f);
  EXPECT_LT(at.x, 380.0f);
  frames(3);
  EXPECT_EQ(card->getPosition(), at);
}

}  // namespace yellow_card_test
