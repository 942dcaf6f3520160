/*
 * Drives a kinematic platform left and right and lets the hero ride it. loadConfig reads the
 * scale, flip, DelayTime, WaitTime and moveSpeed keys. update first spends the wait, then counts a
 * timer that flips the body's horizontal velocity. The contact callbacks remember the touching
 * hero. postSolve turns the body's velocity into a carry speed for the hero's buff, and endContact
 * withdraws that buff.
 */
#include "entities/EntityPlatform.h"

#include <cmath>
#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "hero/HeroBase.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Log.h"

EntityPlatform* EntityPlatform::create() {
  return kite::finishCreate(new (std::nothrow) EntityPlatform(),
                            [](EntityPlatform* platform) { return platform->init(); });
}

EntityPlatform::EntityPlatform() {
  _propertyFlag1 = true;
  _solveEnabled = true;
  _contactEnabled = true;
  _solidForHero = true;
}

bool EntityPlatform::init() {
  if (!EntityBase::init()) return false;
  platformSprite = stage_object::createPicture(kPicture);
  addChild(platformSprite);
  return true;
}

void EntityPlatform::update(float dt) {
  // Copied into the buff record on every update, even during the wait, so the record holds the
  // speed that postSolve last computed.
  carryBuff.get().value2 = carrySpeed;
  if (waitTime > 0.0f) {
    waitTime -= dt;
    return;
  }
  moveTimer += dt;
  // Whole seconds are compared. With DelayTime 2.5 the truncated values match once moveTimer
  // reaches 2.0, so reversals come every 2 s.
  if (std::trunc(moveTimer) == std::trunc(delayTime)) {
    reverseDirection();
    moveTimer = 0.0f;
  }
}

void EntityPlatform::reverseDirection() {
  // moveDirection starts at 1, so the first reversal sends the platform left. With moveSpeed 10
  // the x velocity becomes -10.
  moveDirection = -moveDirection;
  stage_object::driveBody(_body, b2Vec2(static_cast<float>(moveDirection) * moveSpeed, 0.0f));
}

b2Body* EntityPlatform::createBody() {
  using namespace stage_object;
  _body = createEntityBoxBody(this, b2_kinematicBody, 0.0f, halfExtentsOf(platformSprite->getBoundingBox().size),
                              entityFixtureDef(this, 1.0f, 1.0f, false));
  return _body;
}

void EntityPlatform::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() == GameEnum::kTypeHero) carriedHero = other;
}

void EntityPlatform::endContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() != GameEnum::kTypeHero) return;
  carriedHero = nullptr;
  carryBuff.withdraw();
}

void EntityPlatform::postSolve(EntityBase* other, b2Contact* /*contact*/, const b2ContactImpulse* /*impulse*/) {
  if (other->getType() != GameEnum::kTypeHero) return;
  carrySpeed = computeCarrySpeed();
  setCarrySpeed(carrySpeed);
}

void EntityPlatform::setCarrySpeed(float speed) { carryBuff.setSpeed(speed); }

float EntityPlatform::computeCarrySpeed() {
  auto* hero = dynamic_cast<HeroBase*>(carriedHero);
  if (hero == nullptr || _body == nullptr) return 0.0f;
  // Example: the body moving at -10 with the hero last facing -1 gives 10; facing the other way
  // gives -10.
  const float speed = _body->GetLinearVelocity().x * static_cast<float>(hero->getLastDirection());
  kite::log("delta%f", speed);
  return speed;
}

void EntityPlatform::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  stage_object::loadScale(config, platformSprite);
  setFlipX(stage_object::configInt(config, "IsFlipX", 0) != 0);
  delayTime = stage_object::configFloat(config, "DelayTime", 3.0f);
  // Starting the timer at DelayTime makes the first update after the wait reverse at once, which
  // is what sets the platform moving.
  moveTimer = delayTime;
  if (const kite::Value* wait = stage_object::findConfig(config, "WaitTime")) {
    waitTime = wait->asFloat();
    kite::log("fwait prin %f", waitTime);
  } else {
    waitTime = 0.0f;
  }
  moveSpeed = stage_object::configFloat(config, "moveSpeed", 10.0f);
}

void EntityPlatform::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  stage_object::saveScale(config, platformSprite);
  config["WaitTime"] = waitTime;
  config["DelayTime"] = delayTime;
  config["moveSpeed"] = moveSpeed;
  config["IsFlipX"] = isFlipX() ? 1 : 0;
}

bool EntityPlatform::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), platformSprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityPlatform)
