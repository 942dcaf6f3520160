#pragma once
// The two-phase creation every screen shares: `create` makes and initialises
// the layer, `createScene` a new scene holding it (the scene alone when the
// layer cannot be made).
#include <new>

#include "screens/SceneHolding.h"
#include "2d/Layer.h"
#include "base/Create.h"

template <typename Screen>
class ScreenLayer : public kite::Layer {
 public:
  static Screen* create() {
    return kite::finishCreate(new (std::nothrow) Screen(), [](Screen* screen) { return screen->init(); });
  }
  static kite::Scene* createScene() { return sceneHolding(create()); }
};
