#include "SelectSpriteScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* SelectSpriteScene::createScene() { return sceneHolding(create()); }

SelectSpriteScene* SelectSpriteScene::create() {
  return kite::finishCreate(new (std::nothrow) SelectSpriteScene(), [](SelectSpriteScene* layer) { return layer->init(); });
}

bool SelectSpriteScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("SelectSpriteScene: placeholder");
  return true;
}
