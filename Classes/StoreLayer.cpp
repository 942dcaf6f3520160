/*
 * Makes the shop popup and loads its layout, whose close button takes the popup off its parent. If
 * the layout fails to load, init still succeeds and leaves an empty popup.
 */
#include "StoreLayer.h"

#include <new>

#include "ScreenWidgets.h"
#include "base/Create.h"

StoreLayer* StoreLayer::create() {
  return kite::finishCreate(new (std::nothrow) StoreLayer(), [](StoreLayer* store) { return store->init(); });
}

bool StoreLayer::init() {
  if (!PopBase::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/StoreLayer.ksb");
  // A null layout is not added and has no button to wire, but creation still goes ahead.
  if (root == nullptr) return true;
  addChild(root);
  screen_widgets::onEnded(root, "btn_close", [this](kite::Ref*) { removeFromParentAndCleanup(true); });
  return true;
}
