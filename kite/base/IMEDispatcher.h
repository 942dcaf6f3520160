#pragma once
// The process-wide receiver of typed text. The platform's text input hands it
// every inserted string and every backspace; it routes them to the delegate
// attached to the keyboard.
#include <cstddef>

namespace kite {

class IMEDispatcher {
 public:
  // Created on first use, lives until the process exits.
  static IMEDispatcher* sharedDispatcher();

  // text: UTF-8 bytes, len: their byte count.
  void dispatchInsertText(const char* text, size_t len);
  void dispatchDeleteBackward();

 private:
  IMEDispatcher() = default;
};

}  // namespace kite
