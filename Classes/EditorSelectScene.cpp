/*
 * Builds a bare chooser layer that only logs its arrival.
 */
#include "EditorSelectScene.h"

#include "base/Log.h"

bool EditorSelectScene::init() {
  if (!kite::Layer::init()) return false;
  kite::log("EditorSelectScene: placeholder");
  return true;
}
