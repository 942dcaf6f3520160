#include "GameScenes.h"

#include "ZQSystem.h"
#include "editor/EditorScene.h"
#include "editor/EditorSelectScene.h"
#include "screens/HelloScene.h"
#include "screens/LogoScene.h"
#include "screens/MenuScene.h"
#include "screens/SelectSpriteScene.h"
#include "screens/SetupScene.h"
#include "screens/StageScene.h"
#include "stage/GameBLL.h"
#include "stage/LevelSelectInfo.h"
#include "base/Log.h"
#include "base/ktBoxed.h"

namespace {

// Leaving for the menu, a stage or the stage map ends the running stage's
// controller before the new screen is built.
template <typename Build>
ZQSystem::SceneBuilder leavingTheStage(Build build) {
  return [build](kite::Ref* argument) {
    GameBLL::destroyInstance();
    return build(argument);
  };
}

kite::Scene* buildStage(int id, kite::Ref* argument) {
  // Without its level there is nothing to build, and the stage that runs stays.
  auto* info = dynamic_cast<LevelSelectInfo*>(argument);
  if (info == nullptr) {
    kite::log("ZQSystem: scene %d needs its level; the running scene stays", id);
    return nullptr;
  }
  GameBLL::destroyInstance();
  kite::Scene* stage = GameBLL::getInstance()->createGameScene(info);
  // A stage that cannot start leaves no half-built controller running.
  if (stage == nullptr) GameBLL::destroyInstance();
  return stage;
}

kite::Scene* buildEditor(kite::Ref* argument) {
  auto* level = dynamic_cast<kite::__Integer*>(argument);
  if (level == nullptr) {
    kite::log("ZQSystem: scene %d needs its level; the running scene stays", ZQSystem::kEditor);
    return nullptr;
  }
  return EditorScene::createScene(level->getValue());
}

// The scene a builder makes carries the screen's name, so that what was
// drawn can be told by screen (FrameProbe).
template <typename Build>
ZQSystem::SceneBuilder named(const char* name, Build build) {
  return [name, build](kite::Ref* argument) {
    kite::Scene* scene = build(argument);
    if (scene != nullptr) scene->setName(name);
    return scene;
  };
}

}  // namespace

void registerGameScenes() {
  ZQSystem* router = ZQSystem::getInstance();
  router->setSceneBuilder(ZQSystem::kMenu,
                          named("menu", leavingTheStage([](kite::Ref*) { return MenuScene::createScene(); })));
  router->setSceneBuilder(ZQSystem::kStage, named("stage", [](kite::Ref* argument) {
                            return buildStage(ZQSystem::kStage, argument);
                          }));
  router->setSceneBuilder(ZQSystem::kStageAgain, named("stage", [](kite::Ref* argument) {
                            return buildStage(ZQSystem::kStageAgain, argument);
                          }));
  router->setSceneBuilder(ZQSystem::kTitle, named("title", [](kite::Ref*) { return HelloScene::createScene(); }));
  router->setSceneBuilder(ZQSystem::kSetup, named("setup", [](kite::Ref*) { return SetupScene::createScene(); }));
  router->setSceneBuilder(ZQSystem::kStageSelect, named("stage-select", leavingTheStage([](kite::Ref*) {
                                                    return StageScene::createScene();
                                                  })));
  router->setSceneBuilder(ZQSystem::kSpriteSelect,
                          named("sprite-select", [](kite::Ref*) { return SelectSpriteScene::createScene(); }));
  router->setSceneBuilder(ZQSystem::kEditorSelect,
                          named("editor-select", [](kite::Ref*) { return EditorSelectScene::createScene(); }));
  router->setSceneBuilder(ZQSystem::kEditor, named("editor", buildEditor));
  router->setSceneBuilder(ZQSystem::kLogo, named("logo", [](kite::Ref*) { return LogoScene::createScene(); }));
}
