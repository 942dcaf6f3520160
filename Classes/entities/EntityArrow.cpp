/*
 * Runs the arrow pad, which the entity factory registers. The static sensor's beginContact and
 * endContact keep the list of heroes touching it. Each update drives every listed hero's body with
 * drive() at the node's rotation. Config adds "moveSpeed" to the base keys and saves it back.
 */
#include "entities/EntityArrow.h"

#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/GameEnum.h"
#include "entities/StageObjectSupport.h"
#include "2d/Sprite.h"
#include "base/Create.h"

namespace {
// The arrow stays above the objects it overlaps.
constexpr int kArrowPictureZ = 10000000;
}  // namespace

EntityArrow* EntityArrow::create() {
  return kite::finishCreate(new (std::nothrow) EntityArrow(), [](EntityArrow* arrow) { return arrow->init(); });
}

b2Vec2 EntityArrow::drive(float degrees, float speed, b2Vec2 velocity) {
  // 0 exactly and 360 both count as right. For example, 45 sets y to −speed, while 450 or −90 fall
  // in no range and leave the velocity as it was.
  if (degrees == 0.0f || (degrees > 270.0f && degrees <= 360.0f)) {
    velocity.x = speed;
  } else if (degrees > 0.0f && degrees <= 90.0f) {
    velocity.y = -speed;
  } else if (degrees > 90.0f && degrees <= 180.0f) {
    velocity.x = -speed;
  } else if (degrees > 180.0f && degrees <= 270.0f) {
    velocity.y = speed;
  }
  return velocity;
}

EntityArrow::EntityArrow() {
  _propertyFlag3 = true;
  _contactEnabled = true;
  _solidForHero = false;
}

bool EntityArrow::init() {
  if (!EntityBase::init()) return false;
  arrowSprite = stage_object::createPicture(kPicture);
  addChild(arrowSprite, kArrowPictureZ);
  return true;
}

void EntityArrow::update(float /*dt*/) {
  for (EntityBase* entity : touchingHeroes) {
    // Only heroes are ever added, but the type is checked again before driving.
    if (entity->getType() != GameEnum::kTypeHero) continue;
    b2Body* body = entity->getBody();
    // A hero with no body is skipped.
    if (body == nullptr) continue;
    // drive sets one component and keeps the other from the body's current velocity, so a hero on
    // a right arrow keeps his fall speed.
    stage_object::driveBody(body, drive(getRotation(), moveSpeed, body->GetLinearVelocity()));
  }
}

void EntityArrow::setFlipX(bool flip) {
  // This flips arrowSprite rather than _displayNode, which this class never sets, so the base's
  // setFlipX would flip nothing.
  arrowSprite->setScaleX(flip ? 1.0f : -1.0f);
  _flipX = flip;
}

b2Body* EntityArrow::createBody() {
  using namespace stage_object;
  _body = createEntityBoxBody(this, b2_staticBody, bodyAngleOf(this),
                              halfExtentsOf(arrowSprite->getBoundingBox().size, kSensorShare / 2),
                              entityFixtureDef(this, 1.0f, 0.0f, true));
  return _body;
}

void EntityArrow::beginContact(EntityBase* other, b2Contact* /*contact*/) {
  if (other->getType() == GameEnum::kTypeHero) touchingHeroes.pushBack(other);
}

void EntityArrow::endContact(EntityBase* other, b2Contact* /*contact*/) { touchingHeroes.eraseObject(other); }

void EntityArrow::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  moveSpeed = stage_object::configFloat(config, "moveSpeed", moveSpeed);
}

void EntityArrow::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  // Saved even when it is the default, so the next load finds the same value.
  config["moveSpeed"] = moveSpeed;
}

bool EntityArrow::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), arrowSprite->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityArrow)
