#pragma once
// An attribute bar of the fairy pages: the bar fills from 0 to its
// percentage in 0.2 s and its tail picture rides the filled end at height
// tailY; under 5 % the tail is hidden. A missing bar or tail is skipped.
#include <string>

#include "ScreenWidgets.h"
#include "ZQLoadingBarFromTo.h"
#include "2d/ActionInterval.h"
#include "ui/LoadingBar.h"

inline void showAttributeBar(kite::Node* root, const std::string& barName, float percent, const char* tailName,
                             float tailY) {
  auto* bar = screen_widgets::find<kite::ui::LoadingBar>(root, barName);
  if (bar == nullptr) return;
  bar->runAction(ZQLoadingBarFromTo::create(0.2f, 0, percent));
  kite::Node* tail = tailName != nullptr ? screen_widgets::find(root, tailName) : nullptr;
  if (tail == nullptr) return;
  tail->setVisible(percent >= 5.0f);
  tail->setPosition(kite::Vec2(0, tailY));
  tail->runAction(kite::MoveTo::create(0.2f, kite::Vec2(percent * bar->getContentSize().width / 100, tailY)));
}
