/*
 * A cloud that is solid only from above and lets rain fall. Its static box comes from the picture.
 * preSolve enables each contact by height, and update counts frames and spawns a drop on every
 * 180th.
 */
#include "entities/EntityRainyCloud.h"

#include <new>

#include "ZQUtils.h"
#include "entities/DynamicRainDrop.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "entities/StaticBoxBody.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityRainyCloud* EntityRainyCloud::create() {
  return kite::finishCreate(new (std::nothrow) EntityRainyCloud(),
                            [](EntityRainyCloud* cloud) { return cloud->init(); });
}

EntityRainyCloud::EntityRainyCloud() {
  _propertyFlag1 = true;
  // Pre-solve makes the cloud one-way; it also decides the two flags below.
  _solveEnabled = true;
  _solidForHero = true;
  _contactEnabled = false;
}

bool EntityRainyCloud::init() {
  if (!EntityBase::init()) return false;
  frameCounter = 0;
  sprite = stage_object::createPicture(kPicture);
  addChild(sprite);
  pictureSize = sprite->getBoundingBox().size;
  return true;
}

void EntityRainyCloud::update(float /*dt*/) {
  frameCounter += 1;
  // The counter resets after each spawn attempt, even one that returns null, so an attempt comes
  // every 180 updates.
  if (frameCounter != kDropInterval) return;
  spawnDrop();
  frameCounter = 0;
}

b2Body* EntityRainyCloud::createBody() {
  b2FixtureDef def;
  def.friction = 1.0f;
  def.restitution = 0.0f;
  def.density = 1.0f;
  def.filter = GameEnum::getb2Group(getType());
  const kite::Size size = sprite->getBoundingBox().size;
  _body = createStaticBoxBody(this, kite::Size(size.width, size.height * 0.5f), def);
  return _body;
}

void EntityRainyCloud::preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  // Example: a cloud at y 100 with a 60 pixel picture holds bodies at y 160 or more. Both flags
  // keep the result of the latest preSolve, for whichever body it was.
  const bool enabled = other->getPositionY() >= getPositionY() + pictureSize.height;
  contact->SetEnabled(enabled);
  _solidForHero = enabled;
  _contactEnabled = enabled;
}

DynamicRainDrop* EntityRainyCloud::spawnDrop() {
  // A drop nobody holds would be freed with its body still in the world.
  kite::Node* parent = getParent();
  if (parent == nullptr) return nullptr;
  const kite::Size size = sprite->getBoundingBox().size;
  const float dx = randomFloat(-size.width / 2, size.width / 2);
  DynamicRainDrop* drop = DynamicRainDrop::create();
  if (drop == nullptr) return nullptr;
  // Example: a 60 pixel tall picture puts the drop 30 + 5 = 35 pixels below the node.
  const float dy = static_cast<float>(static_cast<double>(size.height) * -0.5 - kDropGap);
  drop->createBodyAt(getPosition() + kite::Vec2(dx, dy));
  drop->applyImpulseY(kDropImpulse);
  // The cloud's position is in its parent's space, so the drop joins that same parent to start
  // where it was computed.
  parent->addChild(drop);
  return drop;
}

bool EntityRainyCloud::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), sprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityRainyCloud)
