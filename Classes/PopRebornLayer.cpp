/*
 * Makes the revive popup through the shared create helper, which runs its init.
 */
#include "PopRebornLayer.h"

#include <new>

#include "base/Create.h"

PopRebornLayer* PopRebornLayer::create() {
  return kite::finishCreate(new (std::nothrow) PopRebornLayer(), [](PopRebornLayer* popup) { return popup->init(); });
}
