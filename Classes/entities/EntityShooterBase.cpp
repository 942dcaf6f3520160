/*
 * Runs a stationary shooter from a design record that the subclass supplies. init builds a hidden
 * editor picture, loads the animation tree with a retained timeline and starts standing. update
 * spends the wait, then counts a fire timer that starts an attack. attack plays the attack clip
 * once and hooks two callbacks: its event frame launches a bullet, and its last frame clears the
 * hooks and returns to standing. Subclasses give the muzzle point and build their body through
 * createShooterBody.
 */
#include "entities/EntityShooterBase.h"

#include <cmath>

#include "ZQActionTimeLine.h"
#include "ZQBox2d.h"
#include "entities/BulletBase.h"
#include "entities/EntityBody.h"
#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "2d/Sprite.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/Frame.h"

namespace {

constexpr float kShooterPi = 3.14159265358979f;

}  // namespace

EntityShooterBase::~EntityShooterBase() {
  // A shooter that never reached a stage would leave its tree held by the
  // timeline.
  if (armature != nullptr) armature->stopAllActions();
  // Balances the retain in init.
  if (timeline != nullptr) timeline->release();
}

bool EntityShooterBase::init() {
  if (!EntityBase::init()) return false;
  editorSprite = stage_object::createPicture(design.picture);
  editorSprite->setVisible(false);
  addChild(editorSprite);
  pictureSize = editorSprite->getBoundingBox().size;
  armature = kite::SceneLoader::getInstance()->createNode(kArmatureFile);
  // When the file yields no tree, an empty node is used, so later calls on armature still have a
  // target.
  if (armature == nullptr) armature = kite::Node::create();
  addChild(armature);
  timeline = ZQActionTimeLine::createForFile(kArmatureFile);
  timeline->retain();
  armature->runAction(timeline);
  timeline->gotoFrameAndPlay(0, true);
  // Hides every animation child; stand and attack then show only their own clip.
  timeline->setTargetChildrenVisible(false);
  setState(kStateStand);
  return true;
}

void EntityShooterBase::update(float dt) {
  if (waitTime > 0.0f) {
    waitTime -= dt;
    return;
  }
  fireTimer += dt;
  logTimer();
  if (fireTimer >= delayTime) {
    // Example: DelayTime 5 and a timerAfterAttack of 1 bring the next attack 4 s after this one.
    // The timer keeps running while the attack plays.
    fireTimer = design.timerAfterAttack;
    setState(kStateAttack);
  }
}

void EntityShooterBase::setPositionFromBody(const kite::Vec2& position) {
  // Example: a nodeDropShare of 0.5 and an 80 pixel picture put the node 40 pixels below its body.
  setPosition(kite::Vec2(position.x, position.y - design.nodeDropShare * pictureSize.height));
}

bool EntityShooterBase::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), editorSprite->getBoundingBox().size, point);
}

void EntityShooterBase::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  const float sx = stage_object::configFloat(config, "ScaleX", 1.0f);
  const float sy = stage_object::configFloat(config, "ScaleY", 1.0f);
  editorSprite->setScale(sx, sy);
  armature->setScale(sx, sy);
  // A missing key keeps the member's current value.
  fireAngle = stage_object::configFloat(config, "FireAngle", fireAngle);
  firePower = stage_object::configFloat(config, "FirePower", firePower);
  delayTime = stage_object::configFloat(config, "DelayTime", delayTime);
  waitTime = stage_object::configFloat(config, "WaitTime", waitTime);
  // The first attack starts as soon as the wait is over.
  fireTimer = delayTime;
}

void EntityShooterBase::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  config["ScaleX"] = editorSprite->getScaleX();
  config["ScaleY"] = editorSprite->getScaleY();
  config["FireAngle"] = fireAngle;
  config["FirePower"] = firePower;
  config["DelayTime"] = delayTime;
  config["WaitTime"] = waitTime;
}

void EntityShooterBase::setState(int state) {
  if (state == kStateStand) {
    stand();
  } else if (state == kStateAttack) {
    attack();
  }
}

void EntityShooterBase::stand() {
  // Clearing the last-frame hook keeps the looping stand from calling onAttackEnd.
  timeline->clearLastFrameCallFunc();
  timeline->setTargetChildrenVisible(false);
  timeline->play(design.standAnimation, true);
  if (kite::Node* child = armature->getChildByName(design.standAnimation)) child->setVisible(true);
}

void EntityShooterBase::attack() {
  timeline->setTargetChildrenVisible(false);
  timeline->clearLastFrameCallFunc();
  timeline->play(design.attackAnimation, false);
  timeline->gotoFrameAndPlay(0, kAttackLastFrame, false);
  if (kite::Node* child = armature->getChildByName(design.attackAnimation)) child->setVisible(true);
  // The hooks are set after play starts and capture this; the destructor stops the armature's
  // actions.
  timeline->setLastFrameCallFunc([this]() { onAttackEnd(); });
  timeline->setFrameEventCallFunc([this](editor::timeline::Frame* frame) { onFrameEvent(frame); });
}

void EntityShooterBase::onAttackEnd() {
  // Clears both hooks, so frames of the stand loop reach neither.
  timeline->clearFrameEventCallFunc();
  timeline->clearLastFrameCallFunc();
  setState(kStateStand);
}

void EntityShooterBase::onFrameEvent(editor::timeline::Frame* frame) {
  auto* event = dynamic_cast<editor::timeline::EventFrame*>(frame);
  if (event == nullptr || event->getEvent() != design.fireEvent) return;
  const float sx = editorSprite->getScaleX();
  // Example: 30 degrees, power 200 and an x scale of -1 give a velocity of about (-173.2, 100); a
  // negative scale mirrors the shot.
  const float angle = fireAngle * kShooterPi / 180.0f;
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  BulletBase* bullet = BulletBase::create();
  if (bullet == nullptr) return;
  bullet->createBodyAt(muzzlePoint());
  if (getParent() != nullptr) getParent()->addChild(bullet);
  bullet->setVelocity(b2Vec2(sx * c * firePower, s * firePower));
  bullet->setBulletKind(design.bulletKind);
}

b2Body* EntityShooterBase::createShooterBody(b2BodyType type, float halfWidth, float halfHeight, float density,
                                             float restitution) {
  b2BodyDef body;
  body.type = type;
  // The body starts at the node's position converted to metres and never rotates.
  body.position = ZQBox2d::pixelsToMetres(getPosition());
  body.fixedRotation = true;
  b2PolygonShape box;
  box.SetAsBox(halfWidth, halfHeight);
  b2FixtureDef fixture;
  fixture.friction = 1.0f;
  fixture.density = density;
  fixture.restitution = restitution;
  _body = createEntityBody(this, body, box, fixture);
  return _body;
}
