#pragma once
// The revive offer shown when the hero dies: revive for 500 gold, or give
// up, with a countdown from 9 to 1 that gives up by itself at the end. It
// knows nothing of the game: it reports the player's answer through two
// optional callbacks, each given the popup as sender before it closes.
#include <functional>
#include <utility>

#include "screens/PopBase.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {
class ImageView;
}
}  // namespace kite

class PopRebornLayer : public PopBase {
 public:
  using Callback = std::function<void(kite::Ref*)>;

  static constexpr const char* kLayoutFile = "KiteRes/PopRebornLayer.ksb";
  static constexpr int kRevivePrice = 500;
  static constexpr int kFirstDigit = 9;
  static constexpr float kDigitSeconds = 1.0f;

  static PopRebornLayer* create();

  // The layout and the buttons' handlers.
  bool init() override;
  // Drops the layout in; the first time, starts the countdown: the digits
  // 9 to 1 a second apart, then the give-up.
  void onEnter() override;

  // The player paid to revive.
  void setRebornCallback(Callback callback) { rebornCallback = std::move(callback); }
  // The player declined or the countdown ran out.
  void setCancelCallback(Callback callback) { cancelCallback = std::move(callback); }
  const Callback& getRebornCallback() const { return rebornCallback; }
  const Callback& getCancelCallback() const { return cancelCallback; }

  void cancelButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  // Pays and revives, or, with too little gold, shows the message box and
  // holds the countdown until it closes.
  void agreeButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  // The digit's picture in "img_time".
  void showCountdown(int digit);

  kite::Node* getRoot() const { return root; }

 private:
  PopRebornLayer() = default;
  // Calls the callback when set, then closes; the popup outlives both even
  // when the callback tears down what holds it.
  void answer(Callback callback);
  void startCountdown();

  Callback rebornCallback;
  Callback cancelCallback;
  kite::Node* root = nullptr;
  kite::ui::ImageView* timeImage = nullptr;
  bool countdownStarted = false;
};
