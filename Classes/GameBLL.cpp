#include "GameBLL.h"

#include "LevelSelectInfo.h"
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
