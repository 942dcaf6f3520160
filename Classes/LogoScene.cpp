#include "LogoScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* LogoScene::createScene() { return sceneHolding(create()); }

LogoScene* LogoScene::create() {
  return kite::finishCreate(new (std::nothrow) LogoScene(), [](LogoScene* layer) { return layer->init(); });
}

bool LogoScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("LogoScene: placeholder");
  return true;
}
