/*
 * Builds the stage map's layer; a failed base init skips the log line.
 */
#include "StageScene.h"

#include "base/Log.h"

bool StageScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("StageScene: placeholder");
  return true;
}
