#include "HelloScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* HelloScene::createScene() { return sceneHolding(create()); }

HelloScene* HelloScene::create() {
  return kite::finishCreate(new (std::nothrow) HelloScene(), [](HelloScene* layer) { return layer->init(); });
}

bool HelloScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("HelloScene: placeholder");
  return true;
}
