#pragma once
// The shop popup, opened from the town menu and the top bar: fairies bought
// with gold. A buy button's tag holds both the price (tag / 100 * 100) and
// the item (tag % 100).
#include <functional>

#include "screens/PopBase.h"
#include "base/Vector.h"
#include "ui/Button.h"

class StoreLayer : public PopBase {
 public:
  static constexpr int kFairyOneTag = 404;
  static constexpr int kFairyTwoTag = 1005;

  static StoreLayer* create();

  void onEnter() override;
  bool init() override;

  // Tab looks from currentTab; bought fairies' buttons dimmed or hidden.
  void refreshButtons();
  // The OK answer to the price question for the buy button of that tag.
  void confirmPurchase(int tag);

  // Told, with the shop as sender, after a purchase changed gold or fairies.
  std::function<void(kite::Ref*)> changeCallback;

  kite::Node* getRoot() const { return root; }
  int getCurrentTab() const { return currentTab; }

 private:
  StoreLayer() = default;

  void onCloseButton(kite::Ref* sender);
  void onTab(int tab);
  void onBuyButton(kite::Ref* sender);

  kite::Node* root = nullptr;
  kite::Vector<kite::ui::Button*> tabButtons;
  int currentTab = -1;
};
