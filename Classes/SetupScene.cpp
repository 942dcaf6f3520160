/*
 * Loads the set-up page's layout, adds it at depth 100 and looks up its back button; showLayer and
 * hideLayer do nothing yet.
 */
#include "SetupScene.h"

#include "ScreenWidgets.h"

bool SetupScene::init() {
  if (!kite::Layer::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/SetupScene.ksb");
  if (root != nullptr) addChild(root, 100);
  backButton = screen_widgets::find<kite::ui::Button>(root, "btn_back");
  return true;
}

void SetupScene::showLayer() {}

void SetupScene::hideLayer() {}
