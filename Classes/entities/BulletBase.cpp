#include "entities/BulletBase.h"

#include <new>

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "entities/EntityBody.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"

namespace {

constexpr int kBulletPeaShooterType = 7;
constexpr int kBulletCannonType = 24;

// The body of `entity` in the contact, read from the contact's own fixtures.
b2Body* bulletOtherBody(b2Contact* contact, EntityBase* other) {
  if (contact == nullptr) return other->getBody();
  b2Fixture* a = contact->GetFixtureA();
  return box2d_compat::userEntity(a) == other ? a->GetBody() : contact->GetFixtureB()->GetBody();
}

}  // namespace

BulletBase* BulletBase::create() {
  return kite::finishCreate(new (std::nothrow) BulletBase(), [](BulletBase* bullet) { return bullet->init(); });
}

BulletBase::BulletBase() {
  _propertyFlag1 = true;
  _propertyFlag3 = true;
}

bool BulletBase::init() {
  if (!kite::Node::init()) return false;
  sprite = stage_object::createPicture(kPeaPicture);
  addChild(sprite);
  return true;
}

void BulletBase::createBodyAt(const kite::Vec2& point) {
  // b2BodyDef's defaults: asleep allowed, awake, active, upright.
  b2BodyDef body;
  body.type = b2_dynamicBody;
  body.position = ZQBox2d::pixelsToMetres(point);
  // Fast: continuous collision keeps it from tunnelling through thin walls.
  body.bullet = true;
  b2CircleShape circle;
  circle.m_radius = sprite->getContentSize().width / ZQBox2d::kPixelsPerMetre * 0.5f;
  b2FixtureDef fixture;
  fixture.friction = 1.0f;
  fixture.restitution = 0.0f;
  fixture.density = 1.0f;
  _body = createEntityBody(this, body, circle, fixture);
  if (_body != nullptr) _body->SetGravityScale(0.0f);
}

void BulletBase::setVelocity(const b2Vec2& velocity) {
  if (_body != nullptr) _body->SetLinearVelocity(velocity);
}

void BulletBase::setBulletKind(int kind) { sprite->setTexture(kind == 2 ? kBallPicture : kPeaPicture); }

void BulletBase::beginContact(EntityBase* other, b2Contact* contact) {
  const int type = other->getType();
  if ((type == kBulletPeaShooterType || type == kBulletCannonType) && !shooterContactSeen) {
    shooterContactSeen = true;
    return;
  }
  b2Body* body = bulletOtherBody(contact, other);
  if (body != nullptr && body->GetFixtureList() != nullptr && body->GetFixtureList()->IsSensor()) return;
  // Hurt first: a hero met again while the bullet dies is still hurt.
  if (type == GameEnum::kTypeHero) {
    if (auto* hero = dynamic_cast<HeroBase*>(other)) hero->beAttacked(HeroActionState::BeAttacked);
  }
  if (!isVisible()) return;
  die();
}

void BulletBase::die() {
  if (_body != nullptr) {
    // The step stops placing the node; the fixture keeps its entity so the
    // other side still hears the contact end.
    box2d_compat::clearUserEntity(_body);
    GameBLL::getInstance()->addBodyToDestroy(this);
    // Destroyed after the step.
    _body = nullptr;
  }
  setVisible(false);
  runAction(kite::Sequence::create(kite::DelayTime::create(kRemoveDelay), kite::RemoveSelf::create(true), nullptr));
}
