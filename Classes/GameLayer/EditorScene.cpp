/*
 * Makes the editor layer for a level through finishCreate, which runs init with the captured
 * index, and wraps it in a scene with sceneHolding. init prepares a bare layer and logs the level.
 */
#include "EditorScene.h"

#include <new>

#include "SceneHolding.h"
#include "base/Create.h"
#include "base/Log.h"

kite::Scene* EditorScene::createScene(int levelIndex) { return sceneHolding(create(levelIndex)); }

EditorScene* EditorScene::create(int levelIndex) {
  return kite::finishCreate(new (std::nothrow) EditorScene(),
                            [levelIndex](EditorScene* layer) { return layer->init(levelIndex); });
}

bool EditorScene::init(int levelIndex) {
  if (!kite::Layer::init()) return false;
  kite::log("EditorScene: placeholder for level %d", levelIndex);
  return true;
}
