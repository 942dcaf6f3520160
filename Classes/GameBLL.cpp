/*
 * A singleton controller made on first use that owns at most one ZQBox2d. createBox2d deletes the
 * previous physics world before making the next, and the destructor deletes the last one. The
 * world and ground-body getters return null until createBox2d has run. createGameScene logs the
 * level index, or -1 without info, and returns an empty scene.
 */
#include "GameBLL.h"

#include "LevelSelectInfo.h"
#include "ZQBox2d.h"
#include "base/Log.h"
#include "base/Scene.h"

GameBLL* GameBLL::s_instance = nullptr;

GameBLL* GameBLL::getInstance() {
  if (s_instance == nullptr) s_instance = new GameBLL();
  return s_instance;
}

GameBLL* GameBLL::getInstanceIfExists() { return s_instance; }

void GameBLL::destroyInstance() {
  if (s_instance == nullptr) return;
  GameBLL* instance = s_instance;
  s_instance = nullptr;
  instance->release();
}

kite::Scene* GameBLL::createGameScene(LevelSelectInfo* info) {
  kite::log("GameBLL: placeholder stage for level %d", info != nullptr ? info->LevelIndex : -1);
  return kite::Scene::create();
}

GameBLL::~GameBLL() { delete _box2d; }

ZQBox2d* GameBLL::createBox2d() {
  delete _box2d;
  _box2d = new ZQBox2d();
  return _box2d;
}

b2World* GameBLL::getWorld() const { return _box2d != nullptr ? _box2d->getWorld() : nullptr; }

b2Body* GameBLL::getGroundBody() const { return _box2d != nullptr ? _box2d->getGroundBody() : nullptr; }
