/*
 * Turns the pickup into a locked door. Contacts reach the pickup only while a key is held,
 * collecting takes one key away, and the burst is a plain fade.
 */
#include "entities/EntityDoor.h"

#include <new>

#include "entities/EntityFactory.h"
#include "stage/GameBLL.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"

EntityDoor* EntityDoor::create() {
  return kite::finishCreate(new (std::nothrow) EntityDoor(), [](EntityDoor* door) { return door->init(); });
}

void EntityDoor::beginContact(EntityBase* other, b2Contact* contact) {
  // With no key the contact is ignored, and the door stays closed and solid.
  if (GameBLL::getInstance()->getKeyCount() < 1) return;
  EntityPickupBase::beginContact(other, contact);
}

void EntityDoor::count() { GameBLL::getInstance()->addKey(-1); }

void EntityDoor::beforeBurst() { pickupSprite->stopAllActions(); }

kite::FiniteTimeAction* EntityDoor::createBurst() { return kite::FadeOut::create(kBurstSeconds); }

KITE_REGISTER_ENTITY(EntityDoor)
