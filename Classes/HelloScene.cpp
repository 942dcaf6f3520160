/*
 * Builds a bare title layer that only logs its arrival.
 */
#include "HelloScene.h"

#include "base/Log.h"

bool HelloScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("HelloScene: placeholder");
  return true;
}
