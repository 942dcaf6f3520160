/*
 * Gives each stage state one shared instance, made on first use. The running state hands every
 * frame to the controller's runGame, pausing and resuming reach each entity of the level's config,
 * and the finish state counts time before asking for the next child level.
 */
#include "stage/GameStates.h"

#include "entities/EntityBase.h"
#include "stage/GameBLL.h"
#include "stage/LevelConfigInfo.h"
#include "base/Log.h"

namespace {

// Calls visit on each entity of the controller's level config, and does nothing when the
// controller has none.
template <typename Visit>
void forEachLevelEntity(GameBLL* owner, Visit visit) {
  LevelConfigInfo* level = owner->getLevelConfig();
  if (level == nullptr) return;
  for (EntityBase* entity : level->getEntities()) visit(entity);
}

}  // namespace

GameStateReadly* GameStateReadly::Instance() {
  static GameStateReadly instance;
  return &instance;
}

GameStateRun* GameStateRun::Instance() {
  static GameStateRun instance;
  return &instance;
}

void GameStateRun::enter(GameBLL* /*owner*/) { kite::log("GameStateRun"); }

void GameStateRun::execute(GameBLL* owner, float dt) { owner->runGame(dt); }

GameStatePause* GameStatePause::Instance() {
  static GameStatePause instance;
  return &instance;
}

void GameStatePause::enter(GameBLL* owner) {
  forEachLevelEntity(owner, [](EntityBase* entity) { entity->pause(); });
}

void GameStatePause::exit(GameBLL* owner) {
  forEachLevelEntity(owner, [](EntityBase* entity) { entity->resume(); });
}

GameStateFail* GameStateFail::Instance() {
  static GameStateFail instance;
  return &instance;
}

GameStateFinish* GameStateFinish::Instance() {
  static GameStateFinish instance;
  return &instance;
}

void GameStateFinish::enter(GameBLL* /*owner*/) { _timer = 0.0f; }

void GameStateFinish::execute(GameBLL* owner, float dt) {
  _timer += dt;
  // At 60 frames a second the timer passes 0.2 around the thirteenth frame; every later frame asks
  // again until the state changes.
  if (_timer > kDelayBeforeNextLevel) owner->nextChildLevel();
}
