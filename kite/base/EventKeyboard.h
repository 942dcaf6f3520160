#pragma once
// A key press or release. Nothing on the supported platforms sends one yet.
#include <cstdint>

#include "base/Event.h"

namespace kite {

class EventKeyboard : public Event {
 public:
  enum class KeyCode : int32_t {
    KEY_NONE = 0,
    KEY_BACK,
    KEY_ESCAPE,
    KEY_BACKSPACE,
    KEY_TAB,
    KEY_ENTER,
    KEY_SPACE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
  };

  EventKeyboard(KeyCode keyCode, bool isPressed)
      : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

  KeyCode getKeyCode() const { return _keyCode; }
  // True for a press, false for a release.
  bool isPressed() const { return _isPressed; }

 private:
  KeyCode _keyCode;
  bool _isPressed;
};

}  // namespace kite
