#pragma once
// The menu of the HUD's pause button, over a paused stage: continue,
// restart, leave for the town menu, or close (the stage stays paused).
#include <functional>
#include <utility>

#include "screens/PopBase.h"
#include "ui/Widget.h"

class PauseLayer : public PopBase {
 public:
  using Callback = std::function<void(kite::Ref*)>;

  static PauseLayer* create();

  ~PauseLayer() override;
  bool init() override;
  void onEnter() override;
  // Never scheduled.
  void update(float /*dt*/) override {}

  // Called with the menu by the close button, before the menu goes.
  void setCloseCallback(Callback callback) { closeCallback = std::move(callback); }
  kite::Node* getRoot() const { return root; }

 private:
  PauseLayer() = default;

  void onContinue(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onRestart(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onExitToMenu(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onClose(kite::Ref* sender, kite::ui::Widget::TouchEventType type);

  Callback closeCallback;
  kite::Node* root = nullptr;
};
