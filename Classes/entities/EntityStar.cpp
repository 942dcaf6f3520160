/*
 * A star pickup that adds one star to the game controller when collected and stops its picture's
 * actions before the shared burst.
 */
#include "entities/EntityStar.h"

#include <new>

#include "entities/EntityFactory.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityStar* EntityStar::create() {
  return kite::finishCreate(new (std::nothrow) EntityStar(), [](EntityStar* star) { return star->init(); });
}

void EntityStar::count() { GameBLL::getInstance()->addStar(1); }

void EntityStar::beforeBurst() { pickupSprite->stopAllActions(); }

KITE_REGISTER_ENTITY(EntityStar)
