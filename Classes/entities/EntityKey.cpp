/*
 * Makes a key pickup that adds one key through the game controller. The burst starts once the
 * picture's own running actions are stopped.
 */
#include "entities/EntityKey.h"

#include <new>

#include "entities/EntityFactory.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityKey* EntityKey::create() {
  return kite::finishCreate(new (std::nothrow) EntityKey(), [](EntityKey* key) { return key->init(); });
}

void EntityKey::count() { GameBLL::getInstance()->addKey(1); }

void EntityKey::beforeBurst() { pickupSprite->stopAllActions(); }

KITE_REGISTER_ENTITY(EntityKey)
