/*
 * Runs one short-lived wind zone. Once createBodyAt has made the body and startMoving has set it
 * going, update runs every frame. Contacts set and clear the hero pointer. update turns the body's
 * velocity into a speed buff and, while the stage is running, into an impulse on the hero. After
 * kLifetime seconds, expire detaches the body, drops the buff and removes the node half a second
 * later. The buff manager holds the member buff's address, so every exit path removes it.
 */
#include "entities/PowerSensor.h"

#include <new>

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "entities/EntityBody.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "hero/HeroBase.h"
#include "hero/HeroBuffManager.h"
#include "stage/GameBLL.h"
#include "stage/GameStates.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"

namespace {

// The picture starts nearly transparent, fades in fully over 0.3 s, then settles at a faint 30
// over 0.5 s.
constexpr GLubyte kWindStartOpacity = 10;
constexpr GLubyte kWindOpacity = 30;
constexpr float kWindFadeIn = 0.3f;
constexpr float kWindFadeTo = 0.5f;

// Only a running stage pushes: the pause and revive states freeze the hero's
// body, and pushes given meanwhile would pile up in its velocity.
bool windPushesNow() {
  GameBLL* controller = GameBLL::getInstanceIfExists();
  return controller != nullptr && controller->getStateMachine()->getCurrentState() == GameStateRun::Instance();
}

}  // namespace

PowerSensor* PowerSensor::create() {
  return kite::finishCreate(new (std::nothrow) PowerSensor(), [](PowerSensor* zone) { return zone->init(); });
}

PowerSensor::PowerSensor() {
  _propertyFlag3 = true;
  // Not solid for the hero, so the zone never blocks it.
  _solidForHero = false;
}

PowerSensor::~PowerSensor() {
  unscheduleUpdate();
  // The buff manager holds this member's address, so the buff is removed before the member goes
  // away.
  HeroBuffManager::getInstance()->removeBuff(&buff);
}

bool PowerSensor::init() {
  if (!kite::Node::init()) return false;
  sprite = stage_object::createPicture(kPicture);
  sprite->setPosition(kite::Vec2::ZERO);
  addChild(sprite);
  // Self-scheduled, so the zone ages and expires with nothing else driving it.
  scheduleUpdate();
  return true;
}

void PowerSensor::setRotationFromBody(float degrees) { sprite->setRotation(degrees); }

void PowerSensor::createBodyAt(const kite::Vec2& point, const kite::Size& size) {
  b2BodyDef body;
  body.type = b2_kinematicBody;
  // Box2D works in metres, so the pixel point is converted before the body is placed.
  body.position = ZQBox2d::pixelsToMetres(point);
  body.fixedRotation = true;
  // Kinematic, fixed-angle and a sensor: the body moves only by its set velocity, never turns, and
  // reports overlaps without pushing anything.
  body.bullet = true;
  b2FixtureDef fixture;
  fixture.isSensor = true;
  fixture.friction = 0.0f;
  fixture.restitution = 0.0f;
  fixture.density = 0.0f;
  _body = createEntityBody(this, body, entityBoxShape(size.width, size.height), fixture);
}

void PowerSensor::startMoving(float vx, float vy) {
  sprite->setOpacity(kWindStartOpacity);
  sprite->runAction(kite::Sequence::create(kite::FadeIn::create(kWindFadeIn),
                                           kite::FadeTo::create(kWindFadeTo, kWindOpacity), nullptr));
  // With no body, or a static one, nothing moves; the picture still fades.
  if (_body != nullptr && _body->GetType() != b2_staticBody) _body->SetLinearVelocity(b2Vec2(vx, vy));
}

void PowerSensor::setSpeedBuff(float v) {
  HeroBuffManager* buffs = HeroBuffManager::getInstance();
  // Removing before adding keeps the manager from holding this buff twice, even though update
  // calls this every frame.
  buffs->removeBuff(&buff);
  buff.value2 = v;
  buffs->addBuff(&buff);
}

void PowerSensor::update(float dt) {
  if (hero != nullptr && _body != nullptr) {
    const b2Vec2 wind = _body->GetLinearVelocity();
    // The speed change follows the hero's facing against the wind. A last direction of 1 with
    // wind.x 5 gives +0.5; a direction of -1 gives -0.5.
    setSpeedBuff(static_cast<float>(static_cast<float>(hero->getLastDirection()) * wind.x * 0.1));
    b2Body* heroBody = hero->getBody();
    if (heroBody != nullptr && heroBody->GetType() == b2_dynamicBody && windPushesNow()) {
      // Each frame the impulse is a tenth of the wind times the power. Wind (4, 2) with power 1.5
      // gives (0.6, 0.3).
      const b2Vec2 push(static_cast<float>(wind.x * power * 0.1), static_cast<float>(wind.y * power * 0.1));
      heroBody->ApplyLinearImpulse(push, heroBody->GetWorldCenter(), true);
    }
  }
  age += dt;
  // expire unschedules update, so the zone expires only once.
  if (age > kLifetime) expire();
}

void PowerSensor::expire() {
  unscheduleUpdate();
  if (_body != nullptr) {
    // The fixture forgets the zone too: its node may be gone before a paused
    // stage steps again and destroys the body, and no contact may reach it.
    box2d_compat::clearUserEntity(_body);
    for (b2Fixture* fixture = _body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
      box2d_compat::clearUserEntity(fixture);
    // The body is handed to the stage for later destruction instead of being destroyed here, and
    // the zone then forgets it.
    GameBLL::getInstance()->addBodyToDestroy(this);
    _body = nullptr;
  }
  hero = nullptr;
  HeroBuffManager::getInstance()->removeBuff(&buff);
  // After kRemoveDelay the node removes itself with cleanup; the picture may still show until
  // then.
  runAction(kite::Sequence::create(kite::DelayTime::create(kRemoveDelay), kite::RemoveSelf::create(true), nullptr));
}

void PowerSensor::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  // Only the hero is tracked. The cast yields null if a type-0 entity is not a HeroBase.
  if (other->getType() == GameEnum::kTypeHero) hero = dynamic_cast<HeroBase*>(other);
}

void PowerSensor::endContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() != GameEnum::kTypeHero) return;
  hero = nullptr;
  // Leaving the zone drops the speed change at once rather than waiting for expiry.
  HeroBuffManager::getInstance()->removeBuff(&buff);
}
