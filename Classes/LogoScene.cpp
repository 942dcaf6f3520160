/*
 * Builds a bare logo layer that only logs its arrival.
 */
#include "LogoScene.h"

#include "base/Log.h"

bool LogoScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("LogoScene: placeholder");
  return true;
}
