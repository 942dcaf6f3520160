/*
 * Gives the unreal brick its picture, its fade and its body. loadConfig reads IsReal and sets
 * decoy, and both createBody and update follow that flag. A real brick gets a static block turned
 * with the node and never fades. A decoy gets no body and fades each frame with the hero's
 * horizontal distance.
 */
#include "entities/EntityUnrealBrick.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "entities/EntityFactory.h"
#include "entities/EntityPick.h"
#include "entities/StageObjectSupport.h"
#include "entities/StaticBoxBody.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityUnrealBrick* EntityUnrealBrick::create() {
  return kite::finishCreate(new (std::nothrow) EntityUnrealBrick(), [](EntityUnrealBrick* brick) { return brick->init(); });
}

bool EntityUnrealBrick::init() {
  if (!EntityBase::init()) return false;
  picture = stage_object::createPicture(kPicture);
  addChild(picture, kPictureZOrder);
  picture->setOpacity(static_cast<uint8_t>(kMaxOpacity));
  // Solid for the hero and open to contacts. A decoy keeps these flags but has no body to touch.
  _solidForHero = true;
  _contactEnabled = true;
  return true;
}

void EntityUnrealBrick::update(float /*dt*/) {
  if (!decoy) return;
  HeroBase* hero = GameBLL::getInstance()->getHero();
  if (hero == nullptr) return;
  // Whole pixels, cut towards zero.
  const float distance = std::trunc(std::fabs(getPositionX() - hero->getPositionX()));
  if (distance > triggerX) return;
  // Opacity falls in a straight line inside the trigger. With triggerX 200 and delta 5, a hero 180
  // px away gives 255 - 20 × 5 = 155, and at 149 px it reaches 0. Closer distances clamp to 0.
  // Outside the range the opacity stays at whatever value was last set.
  const float opacity = std::trunc(kMaxOpacity - (triggerX - distance) * opacityDelta);
  picture->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, kMaxOpacity)));
}

b2Body* EntityUnrealBrick::createBody() {
  // Null for a decoy, so nothing in the world blocks or touches it.
  if (decoy) return nullptr;
  _body =
      createTurnedStaticBoxBody(this, picture->getBoundingBox().size, staticBoxFixture(getType(), 0.0f, decoy));
  return _body;
}

void EntityUnrealBrick::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  stage_object::loadScale(config, picture);
  setFlipX(stage_object::configInt(config, "IsFlipX", 0) != 0);
  // Any IsReal other than 1, for example 0 or 2, makes a decoy. The raw number is kept so
  // saveConfig writes back exactly what was read.
  isReal = stage_object::configInt(config, "IsReal", 1);
  decoy = isReal != 1;
  triggerX = stage_object::configFloat(config, "TriggerX", triggerX);
  opacityDelta = stage_object::configFloat(config, "OpaciDelta", opacityDelta);
}

void EntityUnrealBrick::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  stage_object::saveScale(config, picture);
  config["IsReal"] = isReal;
  config["IsFlipX"] = isFlipX() ? 1 : 0;
  config["TriggerX"] = triggerX;
  config["OpaciDelta"] = opacityDelta;
}

bool EntityUnrealBrick::containsPoint(const kite::Vec2& point) {
  return containsInCentredBox(getPosition(), picture->getBoundingBox().size, point);
}

KITE_REGISTER_ENTITY(EntityUnrealBrick)
