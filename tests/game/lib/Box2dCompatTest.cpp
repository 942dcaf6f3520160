// Every mapped Box2D call, linked against the installed library and run in
// a small world.
#include <gtest/gtest.h>

#include <cmath>

#include "Box2dCompat.h"
#include "entities/GameEnum.h"
#include "game/GameTestSupport.h"
#include "game/entities/TestEntity.h"
#include "base/AutoreleasePool.h"
#include "support/DirectorEnder.h"

namespace box2d_compat_test {

using game_test_support::TestEntity;

TEST(Box2dCompat, UserEntitiesActiveFlagEdgesAndMouseJointSprings) {
  kite_test::DirectorEnder directorEnder;
  game_test_support::ScratchWritable scratch;
  TestEntity* groundEntity = TestEntity::create(2);
  TestEntity* ballEntity = TestEntity::create(0);
  // Gravity of −30 pulls the ball down onto the edge.
  b2World world(b2Vec2(0, -30));

  b2BodyDef groundDef;
  box2d_compat::setUserEntity(groundDef, groundEntity);
  b2Body* ground = world.CreateBody(&groundDef);
  b2EdgeShape edge;
  box2d_compat::setEdge(edge, b2Vec2(-10, 0), b2Vec2(10, 0));
  // setEdge makes a two-sided edge, so the ball lands on it whichever side it comes from.
  EXPECT_FALSE(edge.m_oneSided);
  b2FixtureDef edgeFixture;
  edgeFixture.shape = &edge;
  GameEnum::applyEntityFilter(edgeFixture, groundEntity);
  b2Fixture* groundFixture = ground->CreateFixture(&edgeFixture);
  // The ground entity (type 2) must get group −3 and category 4, and the ball (type 0) category 1.
  EXPECT_EQ(groundFixture->GetFilterData().groupIndex, -3);
  EXPECT_EQ(groundFixture->GetFilterData().categoryBits, 4);

  b2BodyDef ballDef;
  ballDef.type = b2_dynamicBody;
  ballDef.position.Set(0, 2);
  box2d_compat::setUserEntity(ballDef, ballEntity);
  b2Body* ball = world.CreateBody(&ballDef);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  b2FixtureDef ballFixtureDef;
  ballFixtureDef.shape = &circle;
  ballFixtureDef.density = 1.0f;
  GameEnum::applyEntityFilter(ballFixtureDef, ballEntity);
  b2Fixture* ballFixture = ball->CreateFixture(&ballFixtureDef);

  EXPECT_EQ(box2d_compat::userEntity(ground), groundEntity);
  EXPECT_EQ(box2d_compat::userEntity(groundFixture), groundEntity);
  EXPECT_EQ(box2d_compat::userEntity(ball), ballEntity);
  EXPECT_EQ(box2d_compat::userEntity(ballFixture), ballEntity);
  EXPECT_EQ(ballFixture->GetFilterData().categoryBits, 1);

  // The ball falls onto the two-sided edge and rests on it.
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60, 8, 1);
  EXPECT_NEAR(ball->GetPosition().y, 0.5f, 0.05f);

  b2MouseJointDef drag;
  drag.bodyA = ground;
  drag.bodyB = ball;
  drag.target = ball->GetPosition();
  drag.maxForce = 1000.0f * ball->GetMass();
  // With omega = 2π × 5 ≈ 31.4, a 5 Hz frequency and a 0.7 damping ratio become stiffness m·omega²
  // and damping 2·m·0.7·omega.
  box2d_compat::setSpring(drag, 5.0f, 0.7f);
  const float omega = 2.0f * b2_pi * 5.0f;
  EXPECT_NEAR(drag.stiffness, ball->GetMass() * omega * omega, 1e-3f);
  EXPECT_NEAR(drag.damping, 2.0f * ball->GetMass() * 0.7f * omega, 1e-3f);
  b2Joint* joint = world.CreateJoint(&drag);
  static_cast<b2MouseJoint*>(joint)->SetTarget(b2Vec2(3, 3));
  // One second of pulling toward (3, 3) must carry the ball past x = 1.
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60, 8, 1);
  EXPECT_GT(ball->GetPosition().x, 1.0f);
  world.DestroyJoint(joint);

  // The body and the fixture each hold their own entity pointer, so both are cleared and both are
  // checked.
  box2d_compat::clearUserEntity(ball);
  box2d_compat::clearUserEntity(ballFixture);
  EXPECT_EQ(box2d_compat::userEntity(ball), nullptr);
  EXPECT_EQ(box2d_compat::userEntity(ballFixture), nullptr);

  b2BodyDef sleeping;
  box2d_compat::setActive(sleeping, false);
  // setActive(false) on the definition creates a body that IsEnabled reports as off.
  EXPECT_FALSE(world.CreateBody(&sleeping)->IsEnabled());
  // Frees the autoreleased entities while DirectorEnder is still alive.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace box2d_compat_test
