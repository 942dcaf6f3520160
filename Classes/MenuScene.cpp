/*
 * Builds the town menu's layer; a failed base init skips the log line.
 */
#include "MenuScene.h"

#include "base/Log.h"

bool MenuScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("MenuScene: placeholder");
  return true;
}
