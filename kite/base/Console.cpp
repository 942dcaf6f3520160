#include "base/Console.h"

namespace kite {

void Console::log(const char* text) {
  std::lock_guard<std::mutex> lock(_debugStringsMutex);
  if (_sendDebugStrings) _debugStrings.emplace_back(text);
}

void Console::setForwardDebugStrings(bool forward) {
  std::lock_guard<std::mutex> lock(_debugStringsMutex);
  _sendDebugStrings = forward;
}

std::vector<std::string> Console::getDebugStrings() {
  std::lock_guard<std::mutex> lock(_debugStringsMutex);
  return _debugStrings;
}

}  // namespace kite
