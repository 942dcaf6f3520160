/*
 * A web that slows the hero while he overlaps its static sensor box: beginContact hands the hero
 * to the slowing buff, and endContact releases it.
 */
#include "entities/EntitySpiderNet.h"

#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "entities/StaticBoxBody.h"
#include "hero/HeroBase.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntitySpiderNet* EntitySpiderNet::create() {
  return kite::finishCreate(new (std::nothrow) EntitySpiderNet(), [](EntitySpiderNet* net) { return net->init(); });
}

EntitySpiderNet::EntitySpiderNet() {
  _contactEnabled = true;
  // The hero moves through it: not among the entities it stands on or pushes.
  _solidForHero = false;
}

bool EntitySpiderNet::init() {
  if (!EntityBase::init()) return false;
  sprite = stage_object::createPicture(kPicture);
  addChild(sprite);
  return true;
}

b2Body* EntitySpiderNet::createBody() {
  b2FixtureDef def;
  // A sensor reports contacts without pushing back, so the hero passes through.
  def.isSensor = true;
  def.friction = 1.0f;
  def.restitution = 0.0f;
  def.density = 1.0f;
  def.filter = GameEnum::getb2Group(getType());
  // The box matches the scaled picture, which is the same size containsPoint tests.
  _body = createStaticBoxBody(this, sprite->getBoundingBox().size, def);
  return _body;
}

void EntitySpiderNet::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  // The slowing buff holds this hero until endContact releases it.
  if (other->getType() == GameEnum::kTypeHero) slowing.hold(static_cast<HeroBase*>(other));
}

void EntitySpiderNet::endContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() == GameEnum::kTypeHero) slowing.release();
}

bool EntitySpiderNet::containsPoint(const kite::Vec2& point) {
  // The editor hit test uses the picture's bounding box, centred on the node.
  return containsInCentredBox(getPosition(), sprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntitySpiderNet)
