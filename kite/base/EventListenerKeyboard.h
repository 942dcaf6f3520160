#pragma once
// Key presses and releases.
#include <functional>
#include <string>

#include "base/EventKeyboard.h"
#include "base/EventListener.h"

namespace kite {

class EventListenerKeyboard : public EventListener {
 public:
  static const std::string LISTENER_ID;

  using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

  static EventListenerKeyboard* create();

  // Available once either callback is set.
  bool checkAvailable() override;
  EventListenerKeyboard* clone() override;

  KeyCallback onKeyPressed;
  KeyCallback onKeyReleased;

 protected:
  EventListenerKeyboard() = default;
  bool init();
};

}  // namespace kite
