/*
 * A lazily built singleton that holds one optional builder per scene number. changeScene checks
 * the builder, runs it and hands the result to the director, wrapping numbers 4 to 7 in a slide.
 */
#include "ZQSystem.h"

#include "2d/TransitionScene.h"
#include "base/Director.h"
#include "base/Log.h"

namespace {

// The unsigned cast turns negatives into huge values, so one comparison rejects both -1 and 10.
bool zqKnownScene(int id) { return static_cast<unsigned>(id) <= static_cast<unsigned>(ZQSystem::kLogo); }

}  // namespace

ZQSystem* ZQSystem::getInstance() {
  static ZQSystem* instance = [] {
    auto* system = new ZQSystem();
    system->init();
    return system;
  }();
  return instance;
}

void ZQSystem::setSceneBuilder(int id, SceneBuilder builder) {
  if (zqKnownScene(id)) _builders[id] = std::move(builder);
}

bool ZQSystem::changeScene(int id, kite::Ref* argument) {
  if (!zqKnownScene(id)) return false;
  if (!_builders[id]) {
    kite::log("ZQSystem: scene %d has no builder; the running scene stays", id);
    return false;
  }
  kite::Scene* scene = _builders[id](argument);
  if (scene == nullptr) {
    kite::log("ZQSystem: scene %d could not be built; the running scene stays", id);
    return false;
  }
  if (id >= kSetup && id <= kEditorSelect) {
    // If the transition cannot be created, the scene is shown without it.
    if (kite::Scene* slide = kite::TransitionMoveInR::create(0.2f, scene)) scene = slide;
  }
  kite::Director::getInstance()->replaceScene(scene);
  return true;
}
