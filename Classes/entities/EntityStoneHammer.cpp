/*
 * Moves the hammer's post picture up and down on a kinematic body. init stacks a base, a cap and
 * the post by z order, and starts the post heading down. update spends each rest, then drives the
 * body at the current speed. Past the bottom or top point, it stops the body, turns it and starts
 * the next rest. setPositionFromBody moves only the post, relative to the node.
 */
#include "entities/EntityStoneHammer.h"

#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Log.h"

namespace {
// The base is drawn first, then the post, then the cap on top.
constexpr int kHammerBaseZ = 2;
constexpr int kHammerPostZ = 200;
constexpr int kHammerCapZ = 300;
}  // namespace

EntityStoneHammer* EntityStoneHammer::create() {
  return kite::finishCreate(new (std::nothrow) EntityStoneHammer(),
                            [](EntityStoneHammer* hammer) { return hammer->init(); });
}

bool EntityStoneHammer::init() {
  if (!EntityBase::init()) return false;
  baseSprite = stage_object::createPicture(kPostPicture);
  addChild(baseSprite, kHammerBaseZ);
  downSpeed = 0.9f;
  upSpeed = 1.5f;
  waitTimer = 5.0f;
  currentSpeed = downSpeed;
  addChild(stage_object::createPicture(kCapPicture), kHammerCapZ);
  hammerSprite = stage_object::createPicture(kPostPicture);
  addChild(hammerSprite, kHammerPostZ);
  // The post shuttles between kDrop below the node and the node's origin.
  bottomPoint = kite::Vec2(0.0f, -kDrop);
  topPoint = kite::Vec2::ZERO;
  moveDirection = -1;
  return true;
}

void EntityStoneHammer::update(float dt) {
  if (waitTimer > 0.0f) {
    waitTimer -= dt;
    return;
  }
  const float y = hammerSprite->getPositionY();
  if (moveDirection >= 0 && y > topPoint.y) {
    moveDirection = -1;
    waitTimer = kTopRest;
    // The body stands still for the rest, since update returns early while waitTimer is positive.
    stage_object::driveBody(_body, b2Vec2(0.0f, 0.0f));
    // The speed set on each turn is the one used for the run that follows.
    currentSpeed = upSpeed;
    return;
  }
  if (moveDirection < 0 && y < bottomPoint.y) {
    moveDirection = 1;
    waitTimer = kBottomRest;
    stage_object::driveBody(_body, b2Vec2(0.0f, 0.0f));
    currentSpeed = downSpeed;
    return;
  }
  kite::log("moveSpeed=%f", currentSpeed);
  // Example: a speed of 1.5 while moving down gives a y velocity of -1.5.
  stage_object::driveBody(_body, b2Vec2(0.0f, currentSpeed * static_cast<float>(moveDirection)));
}

void EntityStoneHammer::setPositionFromBody(const kite::Vec2& position) {
  kite::log("pos[%f,%f]", position.x, position.y);
  hammerSprite->setPosition(getPositionX() - position.x, position.y - getPositionY());
}

b2Body* EntityStoneHammer::createBody() {
  using namespace stage_object;
  _body = createEntityBoxBody(this, b2_kinematicBody, 0.0f, halfExtentsOf(hammerSprite->getBoundingBox().size),
                              entityFixtureDef(this, 1.0f, 1.0f, false));
  return _body;
}

void EntityStoneHammer::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  // Missing keys give 1, replacing init's 0.9 and 1.5; a missing DelayTime keeps the 5 s first
  // rest.
  downSpeed = stage_object::configFloat(config, "downSpeed", 1.0f);
  upSpeed = stage_object::configFloat(config, "upSpeed", 1.0f);
  waitTimer = stage_object::configFloat(config, "DelayTime", waitTimer);
  currentSpeed = downSpeed;
}

void EntityStoneHammer::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  config["downSpeed"] = downSpeed;
  config["upSpeed"] = upSpeed;
  config["DelayTime"] = waitTimer;
}

bool EntityStoneHammer::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), baseSprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityStoneHammer)
