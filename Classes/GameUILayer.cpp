/*
 * Creates the HUD layer through finishCreate with the plain layer init.
 */
#include "GameUILayer.h"

#include <new>

#include "base/Create.h"

GameUILayer* GameUILayer::create() {
  return kite::finishCreate(new (std::nothrow) GameUILayer(), [](GameUILayer* layer) { return layer->init(); });
}
