/*
 * Sets up and runs one rain drop from creation to removal. init adds a hidden picture and a
 * timeline animation and starts the falling loop, and createBodyAt adds a dynamic sensor box.
 * While the drop falls, the node trails the body, a contact with type 2 or 10 starts the splash,
 * and a hero contact holds the slowing buff until the hero leaves. The splash's last frame calls
 * onSplashEnd, which lets the hero go, gives the body to releaseEntityBody and removes the node
 * after a short delay.
 */
#include "entities/DynamicRainDrop.h"

#include <new>

#include "Box2dCompat.h"
#include "ZQActionTimeLine.h"
#include "ZQBox2d.h"
#include "entities/EntityBody.h"
#include "entities/GameEnum.h"
#include "entities/TimelineDisplay.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"

namespace {

constexpr int kRainLandType = 2;
constexpr int kRainBlockType = 10;
constexpr int kRainSplashFrames = 36;

}  // namespace

DynamicRainDrop* DynamicRainDrop::create() {
  return kite::finishCreate(new (std::nothrow) DynamicRainDrop(), [](DynamicRainDrop* drop) { return drop->init(); });
}

DynamicRainDrop::DynamicRainDrop() {
  // The hero skips the rest of its contact handling for a drop.
  _propertyFlag3 = true;
  _contactEnabled = true;
  _solidForHero = false;
}

DynamicRainDrop::~DynamicRainDrop() {
  // A drop that never reached a stage still runs its animation there.
  if (armature != nullptr) armature->stopAllActions();
  if (timeline != nullptr) timeline->release();
}

bool DynamicRainDrop::init() {
  if (!kite::Node::init()) return false;
  editorSprite = addHiddenPicture(this, kPicture);
  const TimelineDisplay display = addTimelineDisplay(this, kArmatureFile);
  armature = display.tree;
  timeline = display.timeline;
  timeline->gotoFrameAndPlay(0, false);
  timeline->setTargetChildrenVisible(false);
  // Set before the first step, so setPositionFromBody follows the body from the start and
  // beginContact reacts at once.
  falling = true;
  move();
  setPosition(kite::Vec2(-100.0f, -100.0f));
  return true;
}

void DynamicRainDrop::setPositionFromBody(const kite::Vec2& position) {
  // Once the drop lands, the node stays where it was, so the splash plays at the landing spot. For
  // example, a body at (300, 400) puts the node at (300, 350).
  if (falling) setPosition(kite::Vec2(position.x, position.y - kNodeDrop));
}

b2Body* DynamicRainDrop::createBodyAt(const kite::Vec2& point) {
  b2World* world = GameBLL::getInstance()->getWorld();
  // Without a world, _body and fixture keep their old values.
  if (world == nullptr) return nullptr;
  b2BodyDef bodyDef;
  bodyDef.type = b2_dynamicBody;
  bodyDef.position = ZQBox2d::pixelsToMetres(point);
  bodyDef.fixedRotation = true;
  // The drop is stored in the body before it is made, so contacts can name it from the start.
  box2d_compat::setUserEntity(bodyDef, this);
  _body = world->CreateBody(&bodyDef);
  b2PolygonShape box;
  box.SetAsBox(kBodyWidth * 0.5f / ZQBox2d::kPixelsPerMetre, kBodyHeight * 0.5f / ZQBox2d::kPixelsPerMetre);
  b2FixtureDef def;
  def.shape = &box;
  // A sensor blocks nothing and fills no manifold, so the hero passes through while slowed.
  def.isSensor = true;
  def.friction = 0.0f;
  def.restitution = 0.0f;
  def.density = 1.0f;
  GameEnum::applyEntityFilter(def, this);
  // Kept for releaseEntityBody at the end of the splash.
  fixture = _body->CreateFixture(&def);
  return _body;
}

void DynamicRainDrop::applyImpulseY(float impulseY) {
  // A null body is ignored, and so is a static or kinematic one.
  if (_body == nullptr || _body->GetType() != b2_dynamicBody) return;
  _body->ApplyLinearImpulse(b2Vec2(0.0f, impulseY), _body->GetWorldCenter(), true);
}

void DynamicRainDrop::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  // After landing, all further contacts are ignored, so a drop splashes only once.
  if (!falling) return;
  const int type = other->getType();
  if (type == kRainLandType || type == kRainBlockType) {
    // Cleared before splash, so other contacts in the same step no longer count.
    falling = false;
    splash();
  } else if (type == GameEnum::kTypeHero) {
    // The cast takes every entity of the hero type to be a HeroBase.
    slowing.hold(static_cast<HeroBase*>(other));
  }
}

void DynamicRainDrop::endContact(EntityBase* other, b2Contact* /*contact*/) {
  // This runs even after landing, so a hero who leaves during the splash is let go.
  if (other->getType() == GameEnum::kTypeHero) slowing.release();
}

void DynamicRainDrop::move() {
  timeline->setTargetChildrenVisible(false);
  timeline->play("line_move", false);
  timeline->gotoFrameAndPlay(0, 2, true);
  if (kite::Node* child = armature->getChildByName("line_move")) child->setVisible(true);
}

void DynamicRainDrop::splash() {
  timeline->setTargetChildrenVisible(false);
  // Clears any earlier callback before the splash plays. The new one is set only after play, so
  // only the splash's last frame triggers onSplashEnd.
  timeline->clearLastFrameCallFunc();
  timeline->gotoFrameAndPlay(0, kRainSplashFrames, false);
  timeline->play("line_drop", true);
  if (kite::Node* child = armature->getChildByName("line_drop")) child->setVisible(true);
  timeline->setLastFrameCallFunc([this]() { onSplashEnd(); });
}

void DynamicRainDrop::onSplashEnd() {
  // Clears the callback so this end runs only once.
  timeline->clearLastFrameCallFunc();
  falling = false;
  editorSprite->setVisible(false);
  // No end of contact reaches the drop from here on, so the hero is let go
  // now rather than slowed by a drop that is gone.
  slowing.release();
  releaseEntityBody(this, _body, fixture);
  runAction(kite::Sequence::create(kite::DelayTime::create(kRemoveDelay), kite::RemoveSelf::create(true), nullptr));
}
