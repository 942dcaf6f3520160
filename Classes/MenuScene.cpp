#include "MenuScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* MenuScene::createScene() { return sceneHolding(create()); }

MenuScene* MenuScene::create() {
  return kite::finishCreate(new (std::nothrow) MenuScene(), [](MenuScene* layer) { return layer->init(); });
}

bool MenuScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("MenuScene: placeholder");
  return true;
}
