#include "SetupScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* SetupScene::createScene() { return sceneHolding(create()); }

SetupScene* SetupScene::create() {
  return kite::finishCreate(new (std::nothrow) SetupScene(), [](SetupScene* layer) { return layer->init(); });
}

bool SetupScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("SetupScene: placeholder");
  return true;
}
