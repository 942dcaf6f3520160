/*
 * Creates the story dialogue popup and asks DialogBLL for the given level's lines, which it keeps
 * as pointers in dialogs.
 */
#include "PopDialogLayer.h"

#include <new>

#include "DialogBLL.h"
#include "base/Create.h"

PopDialogLayer* PopDialogLayer::create() {
  return kite::finishCreate(new (std::nothrow) PopDialogLayer(), [](PopDialogLayer* popup) { return popup->init(); });
}

void PopDialogLayer::showDialog(int level) {
  DialogBLL::getInstance()->getDialogs(level, dialogs);
  // No lines came back for the level, so the popup takes itself off its parent straight away.
  if (dialogs.empty()) removeFromParentAndCleanup(true);
}
