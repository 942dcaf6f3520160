#include "EditorSelectScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* EditorSelectScene::createScene() { return sceneHolding(create()); }

EditorSelectScene* EditorSelectScene::create() {
  return kite::finishCreate(new (std::nothrow) EditorSelectScene(), [](EditorSelectScene* layer) { return layer->init(); });
}

bool EditorSelectScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("EditorSelectScene: placeholder");
  return true;
}
