/*
 * Runs a timed flame trap. init loads the fire node and its timeline, which it retains and the
 * destructor releases, and puts the flower picture on top. After the wait, update alternates
 * between rest (phase 1) and fire (phase 0) on phaseTimer. The contact handlers keep the list of
 * touching heroes that update hits every frame while it fires.
 */
#include "entities/EntityFireFlower.h"

#include <new>

#include "ZQActionTimeLine.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "hero/HeroBase.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "editor-support/SceneLoader.h"

namespace {
// The flower's picture stays above the fire.
constexpr int kFlowerPictureZ = 10000000;
}  // namespace

EntityFireFlower* EntityFireFlower::create() {
  return kite::finishCreate(new (std::nothrow) EntityFireFlower(),
                            [](EntityFireFlower* flower) { return flower->init(); });
}

EntityFireFlower::EntityFireFlower() {
  _propertyFlag3 = true;
  _contactEnabled = true;
  _solidForHero = false;
}

EntityFireFlower::~EntityFireFlower() {
  // A flower that never reached a stage still runs its timeline.
  if (fireNode != nullptr) fireNode->stopAllActions();
  if (fireTimeline != nullptr) fireTimeline->release();
}

bool EntityFireFlower::init() {
  if (!EntityBase::init()) return false;
  fireNode = kite::SceneLoader::getInstance()->createNode(kFireFile);
  // An empty node stands in when the scene file gives nothing, so later calls on fireNode still
  // have a node.
  if (fireNode == nullptr) fireNode = kite::Node::create();
  addChild(fireNode);
  fireTimeline = ZQActionTimeLine::createForFile(kFireFile);
  // The retain gives this entity its own reference, balanced by the release in the destructor.
  fireTimeline->retain();
  fireNode->runAction(fireTimeline);
  fireTimeline->gotoFrameAndPlay(0, true);
  fireTimeline->setTargetChildrenVisible(false);
  flowerSprite = stage_object::createPicture(kPicture);
  addChild(flowerSprite, kFlowerPictureZ);
  flowerSprite->setVisible(true);
  attacking = false;
  phase = 1;
  return true;
}

void EntityFireFlower::update(float dt) {
  // waitTime counts down in place and keeps falling below zero, so the cycle starts on the first
  // frame it reaches zero or less.
  waitTime -= dt;
  if (waitTime > 0.0f) return;
  phaseTimer += dt;
  if (phase == 0) {
    // The comparisons are strict, so with the defaults the fire lasts just over 3 s and the rest
    // just over 5 s, about 8 s a cycle.
    if (phaseTimer > durationTime) {
      phaseTimer = 0.0f;
      attacking = false;
      flowerSprite->setVisible(true);
      fireTimeline->setTargetChildrenVisible(false);
      phase = 1;
    }
  } else if (phaseTimer > delayTime) {
    phaseTimer = 0.0f;
    startAttack();
  }
  // Hits repeat on every frame of the fire phase, not once per contact.
  if (!attacking) return;
  for (EntityBase* entity : touchingHeroes) {
    if (entity->getType() != GameEnum::kTypeHero) continue;
    if (auto* hero = dynamic_cast<HeroBase*>(entity)) hero->beAttacked(HeroActionState::BeAttacked);
  }
}

void EntityFireFlower::startAttack() {
  fireTimeline->setTargetChildrenVisible(false);
  attacking = true;
  fireTimeline->play(kFireAnimation, false);
  // The fire loops over frames 0 to 60 for the whole phase.
  fireTimeline->gotoFrameAndPlay(0, kFireLastFrame, true);
  if (kite::Node* fire = fireNode->getChildByName(kFireAnimation)) fire->setVisible(true);
  phase = 0;
}

void EntityFireFlower::setFlipX(bool flip) {
  // An unflipped flower gets -1, so it shows its pictures mirrored, and this x scale replaces any
  // loaded ScaleX.
  const float scaleX = flip ? 1.0f : -1.0f;
  fireNode->setScaleX(scaleX);
  flowerSprite->setScaleX(scaleX);
  _flipX = flip;
}

b2Body* EntityFireFlower::createBody() {
  using namespace stage_object;
  _body = createEntityBoxBody(this, b2_staticBody, 0.0f, halfExtentsOf(flowerSprite->getBoundingBox().size),
                              entityFixtureDef(this, 1.0f, 0.0f, true));
  return _body;
}

void EntityFireFlower::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() == GameEnum::kTypeHero) touchingHeroes.pushBack(other);
}

void EntityFireFlower::endContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() == GameEnum::kTypeHero) touchingHeroes.eraseObject(other);
}

void EntityFireFlower::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  stage_object::loadScale(config, flowerSprite);
  stage_object::loadScale(config, fireNode);
  waitTime = stage_object::configFloat(config, "WaitTime", waitTime);
  durationTime = stage_object::configFloat(config, "DurationTime", durationTime);
  delayTime = stage_object::configFloat(config, "DelayTime", delayTime);
  // Priming the timer with delayTime makes the first fire start on the first frame after the wait.
  phaseTimer = delayTime;
}

void EntityFireFlower::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  stage_object::saveScale(config, flowerSprite);
  config["WaitTime"] = waitTime;
  config["DurationTime"] = durationTime;
  config["DelayTime"] = delayTime;
}

bool EntityFireFlower::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), flowerSprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityFireFlower)
