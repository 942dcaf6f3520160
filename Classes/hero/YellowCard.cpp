/*
 * Builds the card projectile. init loads the card node and its timeline and starts the looping
 * flight animation. createBodyAt and setVelocity then give the card a kinematic sensor body. The
 * body's contacts come back through beginContact, which ends the flight once, plays the explosion,
 * queues the body's release and schedules the node's removal. The alive flag shared by these
 * methods stops position updates and further hits once the card has exploded.
 */
#include "hero/YellowCard.h"

#include <new>

#include "Box2dCompat.h"
#include "ZQActionTimeLine.h"
#include "ZQBox2d.h"
#include "entities/EntityBody.h"
#include "entities/GameEnum.h"
#include "stage/GameBLL.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"
#include "editor-support/SceneLoader.h"

namespace {

constexpr int kFlightLastFrame = 2;

}  // namespace

YellowCard* YellowCard::create() {
  return kite::finishCreate(new (std::nothrow) YellowCard(), [](YellowCard* card) { return card->init(); });
}

YellowCard::~YellowCard() {
  // A card that never reached a stage still runs its timeline on cardNode.
  if (cardNode != nullptr) cardNode->stopAllActions();
  // Balances the retain in init.
  if (cardTimeline != nullptr) cardTimeline->release();
}

bool YellowCard::init() {
  if (!kite::Node::init()) return false;
  cardNode = kite::SceneLoader::getInstance()->createNode(kCardFile);
  if (cardNode == nullptr) cardNode = kite::Node::create();
  addChild(cardNode);
  cardTimeline = ZQActionTimeLine::createForFile(kCardFile);
  // Retained so the pointer stays usable for later animation switches, which showAnimation,
  // explode and leaveStage all make through it.
  cardTimeline->retain();
  cardNode->runAction(cardTimeline);
  cardTimeline->gotoFrameAndPlay(0, false);
  alive = true;
  showAnimation(kFlightAnimation, false);
  // Loops the flight over frames 0 to kFlightLastFrame (2) only.
  cardTimeline->gotoFrameAndPlay(0, kFlightLastFrame, true);
  return true;
}

void YellowCard::showAnimation(const char* name, bool loop) {
  cardTimeline->setTargetChildrenVisible(false);
  cardTimeline->play(name, loop);
  if (kite::Node* child = cardNode->getChildByName(name)) child->setVisible(true);
}

void YellowCard::createBodyAt(const kite::Vec2& position) {
  b2World* world = GameBLL::getInstance()->getWorld();
  if (world == nullptr) return;
  b2BodyDef def;
  def.type = b2_kinematicBody;
  def.position = ZQBox2d::pixelsToMetres(position);
  def.allowSleep = true;
  def.awake = true;
  def.fixedRotation = true;
  def.bullet = false;
  box2d_compat::setActive(def, true);
  def.gravityScale = 1.0f;
  box2d_compat::setUserEntity(def, this);
  // Being kinematic, the body is moved by its velocity but not by forces or gravity, so the card
  // flies straight at whatever setVelocity gave it.
  _body = world->CreateBody(&def);

  b2PolygonShape box;
  box.SetAsBox(kWidth * 0.5f / ZQBox2d::kPixelsPerMetre, kHeight * 0.5f / ZQBox2d::kPixelsPerMetre);
  b2FixtureDef fixtureDef;
  fixtureDef.shape = &box;
  fixtureDef.friction = 0.0f;
  fixtureDef.restitution = 0.0f;
  fixtureDef.density = 0.0f;
  // As a sensor of zero density, the fixture reports contacts to beginContact but pushes nothing
  // away.
  fixtureDef.isSensor = true;
  GameEnum::applyEntityFilter(fixtureDef, this);
  fixture = _body->CreateFixture(&fixtureDef);
}

void YellowCard::setVelocity(const kite::Vec2& velocity) {
  if (_body == nullptr || _body->GetType() == b2_staticBody) return;
  _body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

void YellowCard::setPositionFromBody(const kite::Vec2& position) {
  if (alive) setPosition(position);
}

void YellowCard::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  // The alive check lets only the first qualifying contact count, and touching the hero never
  // explodes the card.
  if (!alive || other == nullptr || other->getType() == GameEnum::kTypeHero) return;
  alive = false;
  explode();
  leaveStage();
}

void YellowCard::explode() {
  cardTimeline->clearLastFrameCallFunc();
  showAnimation(kBoomAnimation, true);
}

void YellowCard::leaveStage() {
  cardTimeline->clearLastFrameCallFunc();
  releaseEntityBody(this, _body, fixture);
  // The node stays kRemoveDelay (0.1 s) so the explosion is seen, then removes itself with
  // cleanup.
  runAction(kite::Sequence::create(kite::DelayTime::create(kRemoveDelay), kite::RemoveSelf::create(true), nullptr));
}
