/*
 * Makes a ladder tile with a fixed-rotation body. preSolve turns off every contact, so nothing
 * stands on or bumps it. A type-0 entity still joins the hero's touching set while up or down is
 * held.
 */
#include "entities/EntityLadder.h"

#include <new>

#include "Box2dCompat.h"
#include "entities/EntityFactory.h"
#include "hero/HeroBase.h"
#include "stage/GameBLL.h"
#include "base/Create.h"

EntityLadder* EntityLadder::create() {
  return kite::finishCreate(new (std::nothrow) EntityLadder(), [](EntityLadder* ladder) { return ladder->init(); });
}

b2Body* EntityLadder::createBody() {
  // Fixed rotation is set only when the base built a body; otherwise null is returned.
  if (EntityTileBase::createBody() != nullptr) _body->SetFixedRotation(true);
  return _body;
}

void EntityLadder::preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  // Disabled before the type check, so contacts of every type pass through.
  contact->SetEnabled(false);
  if (other->getType() != 0) return;
  GameBLL* game = GameBLL::getInstance();
  if (!game->isKeyDown(IUIControl::kUpBit) && !game->isKeyDown(IUIControl::kDownBit)) return;
  if (auto* hero = dynamic_cast<HeroBase*>(other)) hero->addTouchingEntity(this);
}

KITE_REGISTER_ENTITY(EntityLadder)
