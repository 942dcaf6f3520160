#include "ZQSystem.h"

#include "EditorSelectScene.h"
#include "GameBLL.h"
#include "GameLayer/EditorScene.h"
#include "HelloScene.h"
#include "LevelSelectInfo.h"
#include "LogoScene.h"
#include "MenuScene.h"
#include "SelectSpriteScene.h"
#include "SetupScene.h"
#include "StageScene.h"
#include "2d/TransitionScene.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/ktBoxed.h"

ZQSystem* ZQSystem::getInstance() {
  static ZQSystem* instance = [] {
    auto* system = new ZQSystem();
    system->init();
    return system;
  }();
  return instance;
}

void ZQSystem::changeScene(int id, kite::Ref* argument) {
  if (static_cast<unsigned>(id) > static_cast<unsigned>(kLogo)) return;
  // A stage needs its level and the editor its level number; without them
  // there is nothing to build.
  auto* info = dynamic_cast<LevelSelectInfo*>(argument);
  auto* level = dynamic_cast<kite::__Integer*>(argument);
  if (((id == kStage || id == kStageAgain) && info == nullptr) || (id == kEditor && level == nullptr)) {
    kite::log("ZQSystem: scene %d needs its level; the running scene stays", id);
    return;
  }
  if (id == kMenu || id == kStage || id == kStageAgain || id == kStageSelect) GameBLL::destroyInstance();

  kite::Scene* scene = nullptr;
  switch (id) {
    case kMenu:
      scene = MenuScene::createScene();
      break;
    case kStage:
    case kStageAgain:
      scene = GameBLL::getInstance()->createGameScene(info);
      break;
    case kTitle:
      scene = HelloScene::createScene();
      break;
    case kSetup:
      scene = SetupScene::createScene();
      break;
    case kStageSelect:
      scene = StageScene::createScene();
      break;
    case kSpriteSelect:
      scene = SelectSpriteScene::createScene();
      break;
    case kEditorSelect:
      scene = EditorSelectScene::createScene();
      break;
    case kEditor:
      scene = EditorScene::createScene(level->getValue());
      break;
    case kLogo:
      scene = LogoScene::createScene();
      break;
  }
  if (scene == nullptr) {
    kite::log("ZQSystem: scene %d could not be built; the running scene stays", id);
    return;
  }
  if (id >= kSetup && id <= kEditorSelect) {
    if (kite::Scene* slide = kite::TransitionMoveInR::create(0.2f, scene)) scene = slide;
  }
  kite::Director::getInstance()->replaceScene(scene);
}
