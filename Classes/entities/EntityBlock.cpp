/*
 * Sets up the block entity that the entity factory registers. Its only behaviour is to let a
 * climbing hero of type 0 pass through it.
 */
#include "entities/EntityBlock.h"

#include <new>

#include "Box2dCompat.h"
#include "entities/EntityFactory.h"
#include "hero/HeroBase.h"
#include "base/Create.h"

EntityBlock* EntityBlock::create() {
  return kite::finishCreate(new (std::nothrow) EntityBlock(), [](EntityBlock* block) { return block->init(); });
}

void EntityBlock::preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  if (other->getType() != 0) return;
  auto* hero = dynamic_cast<HeroBase*>(other);
  // Box2D turns the contact back on at each step, so this holds only while the hero keeps
  // climbing.
  if (hero != nullptr && hero->getActionState() == HeroActionState::Climb) contact->SetEnabled(false);
}

KITE_REGISTER_ENTITY(EntityBlock)
