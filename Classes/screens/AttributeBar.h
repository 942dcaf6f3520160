#pragma once
// An attribute bar of the fairy pages: the bar fills from 0 to its
// percentage in 0.2 s and its tail picture rides the filled end at height
// tailY; under 5 % the tail is hidden. A missing bar or tail is skipped.
// A bar shown again while its last fill still runs starts afresh: two
// moves of the tail at once would add up and carry it twice as far.
#include <string>

#include "ZQLoadingBarFromTo.h"
#include "screens/ScreenWidgets.h"
#include "2d/ActionInterval.h"
#include "ui/LoadingBar.h"

inline void showAttributeBar(kite::Node* root, const std::string& barName, float percent, const char* tailName,
                             float tailY) {
  auto* bar = screen_widgets::find<kite::ui::LoadingBar>(root, barName);
  if (bar == nullptr) return;
  // Tagged, so that only the last fill and move stop, not a page's fade.
  constexpr int kFillTag = 0x5a11;
  if (kite::Action* last = bar->getActionByTag(kFillTag)) bar->stopAction(last);
  kite::Action* fill = bar->runAction(ZQLoadingBarFromTo::create(0.2f, 0, percent));
  if (fill != nullptr) fill->setTag(kFillTag);
  kite::Node* tail = tailName != nullptr ? screen_widgets::find(root, tailName) : nullptr;
  if (tail == nullptr) return;
  if (kite::Action* last = tail->getActionByTag(kFillTag)) tail->stopAction(last);
  tail->setVisible(percent >= 5.0f);
  tail->setPosition(kite::Vec2(0, tailY));
  kite::Action* move =
      tail->runAction(kite::MoveTo::create(0.2f, kite::Vec2(percent * bar->getContentSize().width / 100, tailY)));
  if (move != nullptr) move->setTag(kFillTag);
}
