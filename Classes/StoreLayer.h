#pragma once
// The shop popup, opened from the town menu and the top bar. For now its
// layout with a working close button.
#include <functional>

#include "PopBase.h"

class StoreLayer : public PopBase {
 public:
  static StoreLayer* create();

  bool init() override;

  // Told, with the shop as sender, after a purchase changed gold or fairies.
  std::function<void(kite::Ref*)> changeCallback;

  kite::Node* getRoot() const { return root; }

 private:
  StoreLayer() = default;

  kite::Node* root = nullptr;
};
