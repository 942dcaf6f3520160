/*
 * Spikes that hit the hero while he overlaps them. The contact callbacks keep a list of
 * overlapping entities. Each frame, update walks that list and hits any hero not already in the
 * be-attacked state.
 */
#include "entities/EntityRig.h"

#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "hero/HeroBase.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityRig* EntityRig::create() {
  return kite::finishCreate(new (std::nothrow) EntityRig(), [](EntityRig* rig) { return rig->init(); });
}

bool EntityRig::init() {
  if (!EntityBase::init()) return false;
  spikeSprite = stage_object::createPicture(kPicture);
  addChild(spikeSprite);
  return true;
}

void EntityRig::update(float /*dt*/) {
  for (EntityBase* entity : touchingEntities) {
    if (entity->getType() != GameEnum::kTypeHero) continue;
    auto* hero = dynamic_cast<HeroBase*>(entity);
    // The cast guards against an entity whose type reads as hero but is not a HeroBase; such an
    // entity is skipped.
    if (hero != nullptr && hero->getActionState() != HeroActionState::BeAttacked)
      hero->beAttacked(HeroActionState::BeAttacked);
  }
}

b2Body* EntityRig::createBody() {
  const b2Vec2 half = stage_object::halfExtentsOf(spikeSprite->getBoundingBox().size);
  // The corners are bottom right, bottom left and top middle of the half extents, so the point
  // faces up in the body's own frame.
  const b2Vec2 corners[3] = {b2Vec2(half.x, -half.y), b2Vec2(-half.x, -half.y), b2Vec2(0.0f, half.y)};
  b2PolygonShape shape;
  shape.Set(corners, 3);
  b2FixtureDef def;
  def.friction = 1.0f;
  def.restitution = 0.0f;
  def.density = 1.0f;
  def.isSensor = true;
  _body = stage_object::createEntityBody(this, b2_staticBody, stage_object::bodyAngleOf(this), shape, def);
  return _body;
}

// Each begin contact adds one entry and each end contact erases one, so the list follows overlaps
// as long as the two arrive in pairs.
void EntityRig::beginContact(EntityBase* other, b2Contact* /*contact*/) { touchingEntities.pushBack(other); }

void EntityRig::endContact(EntityBase* other, b2Contact* /*contact*/) { touchingEntities.eraseObject(other); }

void EntityRig::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  stage_object::loadScale(config, spikeSprite);
}

void EntityRig::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  stage_object::saveScale(config, spikeSprite);
}

bool EntityRig::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), kite::Size(kPickWidth, kPickHeight), point);
}

KITE_REGISTER_ENTITY(EntityRig)
