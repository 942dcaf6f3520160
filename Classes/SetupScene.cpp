#include "SetupScene.h"

#include "base/Log.h"

bool SetupScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("SetupScene: placeholder");
  return true;
}
