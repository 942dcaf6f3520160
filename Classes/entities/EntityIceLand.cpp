/*
 * Creates the ice tile and registers it with the factory under its class name.
 */
#include "entities/EntityIceLand.h"

#include <new>

#include "entities/EntityFactory.h"
#include "base/Create.h"

EntityIceLand* EntityIceLand::create() {
  return kite::finishCreate(new (std::nothrow) EntityIceLand(), [](EntityIceLand* ice) { return ice->init(); });
}

KITE_REGISTER_ENTITY(EntityIceLand)
