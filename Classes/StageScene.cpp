#include "StageScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* StageScene::createScene() { return sceneHolding(create()); }

StageScene* StageScene::create() {
  return kite::finishCreate(new (std::nothrow) StageScene(), [](StageScene* layer) { return layer->init(); });
}

bool StageScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("StageScene: placeholder");
  return true;
}
