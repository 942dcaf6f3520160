#pragma once
// The revive offer shown when the hero dies. It knows nothing of the game:
// it reports the player's answer through two callbacks, each given the
// popup as sender. For now a bare layer holding the callbacks.
#include <functional>
#include <utility>

#include "2d/Layer.h"

class PopRebornLayer : public kite::Layer {
 public:
  using Callback = std::function<void(kite::Ref*)>;

  static PopRebornLayer* create();

  // The player paid to revive.
  void setRebornCallback(Callback callback) { rebornCallback = std::move(callback); }
  // The player declined or the countdown ran out.
  void setCancelCallback(Callback callback) { cancelCallback = std::move(callback); }
  const Callback& getRebornCallback() const { return rebornCallback; }
  const Callback& getCancelCallback() const { return cancelCallback; }

 private:
  Callback rebornCallback;
  Callback cancelCallback;
};
