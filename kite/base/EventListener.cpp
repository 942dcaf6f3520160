/*
 * Sets the starting state that every listener kind shares, and judges availability only by whether
 * the generic event callback is set.
 */
#include "base/EventListener.h"

#include <utility>

namespace kite {

bool EventListener::init(Type type, const ListenerID& listenerID, std::function<void(Event*)> callback) {
  _onEvent = std::move(callback);
  _type = type;
  _listenerID = listenerID;
  _isRegistered = false;
  _paused = true;
  _isEnabled = true;
  return true;
}

bool EventListener::checkAvailable() { return _onEvent != nullptr; }

}  // namespace kite
