/*
 * Gives the walking enemies a shared way to read a contact from the enemy's side. contactNormalY,
 * normalTowardOther and otherFixture each find out whether the enemy owns fixture A and orient the
 * result to match. createEnemyBody builds the body. pushToVelocity steers it with impulses.
 * leaveStage and runJumpAwayDeath take an enemy off the stage.
 */
#include "entities/EnemySupport.h"

#include <limits>

#include "ZQBox2d.h"
#include "entities/EntityBase.h"
#include "entities/GameEnum.h"
#include "stage/GameBLL.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Node.h"

namespace enemy_support {

float contactNormalY(EntityBase* self, b2Contact* contact) {
  const b2Manifold* manifold = contact->GetManifold();
  // A sensor's overlap fills no manifold, so its normal was never written.
  if (manifold->pointCount == 0) return std::numeric_limits<float>::quiet_NaN();
  const float y = manifold->localNormal.y;
  // The y is flipped when self is fixture B. For example, a normal y of 1 seen from A reads as -1
  // for B.
  return box2d_compat::userEntity(contact->GetFixtureA()) == self ? y : -y;
}

// The test is strict and runs in double. 0.9f lies just under 0.9, so a normal y of 0.9f is not a
// stomp.
bool isStomp(float normalY) { return static_cast<double>(normalY) > 0.9; }

b2Vec2 normalTowardOther(EntityBase* self, b2Contact* contact) {
  // With no points, b2WorldManifold::Initialize writes no normal, so zero is returned instead.
  if (contact->GetManifold()->pointCount == 0) return b2Vec2(0.0f, 0.0f);
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  // The world normal points from fixture A to fixture B.
  return box2d_compat::userEntity(contact->GetFixtureA()) == self ? world.normal : -world.normal;
}

b2Fixture* otherFixture(EntityBase* self, b2Contact* contact) {
  // If self owns neither fixture, fixture A is returned.
  return box2d_compat::userEntity(contact->GetFixtureA()) == self ? contact->GetFixtureB() : contact->GetFixtureA();
}

b2Body* createEnemyBody(EntityBase* enemy, const kite::Size& picture, float inset) {
  b2World* world = GameBLL::getInstance()->getWorld();
  if (world == nullptr) return nullptr;
  b2BodyDef bodyDef;
  bodyDef.type = b2_dynamicBody;
  bodyDef.position = ZQBox2d::pixelsToMetres(enemy->getPosition());
  box2d_compat::setUserEntity(bodyDef, enemy);
  b2Body* body = world->CreateBody(&bodyDef);
  b2PolygonShape box;
  // SetAsBox takes half extents, so dividing by 64 gives metres at 32 px per metre. For example, a
  // 96 px width with inset 8 gives a half extent of 88 / 64 = 1.375 m.
  box.SetAsBox((picture.width - inset) / 64.0f, (picture.height - inset) / 64.0f);
  b2FixtureDef def;
  def.shape = &box;
  def.friction = 1.0f;
  def.restitution = 0.0f;
  def.density = 0.0f;
  GameEnum::applyEntityFilter(def, enemy);
  body->CreateFixture(&def);
  box2d_compat::giveDefaultMass(body);
  return body;
}

void leaveStage(EntityBase* enemy, kite::Node* display) {
  GameBLL* controller = GameBLL::getInstance();
  controller->addBodyToDestroy(enemy);
  controller->removeEntity(enemy);
  if (display != nullptr) display->pause();
}

void pushToVelocity(b2Body* body, const b2Vec2& velocity) {
  // The impulse is mass times the change in velocity. For example, mass 2 moving (1, 0) aimed at
  // (3, 0) gets an impulse of (4, 0), which adds 2 m/s.
  const float mass = body->GetMass();
  const b2Vec2 current = body->GetLinearVelocity();
  body->ApplyLinearImpulse(b2Vec2(mass * (velocity.x - current.x), mass * (velocity.y - current.y)),
                           body->GetWorldCenter(), true);
}

void cascadeOpacityThrough(kite::Node* node) {
  node->setCascadeOpacityEnabled(true);
  // The call recurses, so every descendant is reached, not just the direct children.
  for (kite::Node* child : node->getChildren()) cascadeOpacityThrough(child);
}

void runJumpAwayDeath(kite::Node* enemy, int direction) {
  // For direction 1 the hop goes to x −100. The hop and the fall together last 3.4 s, as long as
  // the spin, so RemoveSelf runs only after both end.
  auto* away = kite::Sequence::create(
      kite::JumpBy::create(0.8f, kite::Vec2(-100.0f * static_cast<float>(direction), 60.0f), 60.0f, 1),
      kite::MoveBy::create(2.6f, kite::Vec2(0.0f, -1000.0f)), nullptr);
  enemy->runAction(kite::Sequence::create(
      kite::Spawn::createWithTwoActions(away, kite::RotateBy::create(3.4f, 360.0f)), kite::RemoveSelf::create(true),
      nullptr));
}

}  // namespace enemy_support
