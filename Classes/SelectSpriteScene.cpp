/*
 * Builds the fairy screen's layer; a failed base init skips the log line.
 */
#include "SelectSpriteScene.h"

#include "base/Log.h"

bool SelectSpriteScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("SelectSpriteScene: placeholder");
  return true;
}
