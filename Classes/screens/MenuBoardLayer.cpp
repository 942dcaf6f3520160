/*
 * Builds an information board from the layout its subclass names and drops that layout in on
 * entry.
 */
#include "screens/MenuBoardLayer.h"

#include "screens/ScreenWidgets.h"

bool MenuBoardLayer::initWithLayout(const std::string& layout) {
  if (!PopBase::init()) return false;
  root = screen_widgets::loadLayout(layout);
  // A missing layout still counts as success.
  if (root == nullptr) return true;
  addChild(root);
  screen_widgets::onEnded(root, "btn_close", [this](kite::Ref* sender) { closeButtonOnTouch(sender); });
  return true;
}

void MenuBoardLayer::onEnter() {
  PopBase::onEnter();
  if (root != nullptr) runEnterAction(root);
}

// Removal with clean-up is the board's only way to close.
void MenuBoardLayer::closeButtonOnTouch(kite::Ref*) { removeFromParentAndCleanup(true); }
