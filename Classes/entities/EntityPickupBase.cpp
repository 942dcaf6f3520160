#include "entities/EntityPickupBase.h"

#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "entities/StaticBoxBody.h"
#include "stage/GameBLL.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"

bool EntityPickupBase::initPickup(const std::string& picture) {
  if (!EntityBase::init()) return false;
  pickupSprite = stage_object::createPicture(picture);
  addChild(pickupSprite);
  collectable = true;
  return true;
}

b2Body* EntityPickupBase::createBody() {
  _body =
      createStaticBoxBody(this, pickupSprite->getBoundingBox().size, staticBoxFixture(getType(), 0.0f, _propertyFlag3));
  return _body;
}

void EntityPickupBase::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  if (!collectable || other->getType() != 0) return;
  collectable = false;
  count();
  remove();
}

void EntityPickupBase::remove() {
  collectable = false;
  if (_body != nullptr) {
    // The step stops placing the node and a drag cannot find it; the fixture
    // keeps its entity so the hero still hears the contact end.
    box2d_compat::clearUserEntity(_body);
    GameBLL::getInstance()->addBodyToDestroy(this);
    // Gone after the step: a second remove must not queue it again.
    _body = nullptr;
  }
  beforeBurst();
  pickupSprite->runAction(
      kite::Sequence::create(createBurst(), kite::CallFunc::create([this]() { afterBurst(); }), nullptr));
  runAction(kite::Sequence::create(kite::DelayTime::create(kRemoveDelay), kite::RemoveSelf::create(true), nullptr));
}

kite::FiniteTimeAction* EntityPickupBase::createBurst() {
  return kite::Spawn::createWithTwoActions(kite::ScaleBy::create(kBurstSeconds, kBurstScale),
                                           kite::FadeOut::create(kBurstSeconds));
}

void EntityPickupBase::afterBurst() { pickupSprite->setVisible(false); }

bool EntityPickupBase::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), pickupSprite->getBoundingBox().size, point);
}
