#include "base/EventDispatcher.h"

#include "base/EventCustom.h"

namespace kite {

void EventDispatcher::dispatchEvent(Event* event) {
  if (!_isEnabled || event->getType() != Event::Type::CUSTOM) return;
  auto* custom = static_cast<EventCustom*>(event);
  // Indexed walk: a callback may register further listeners.
  for (size_t i = 0; i < _customListeners.size(); ++i) {
    if (_customListeners[i].first != custom->getEventName()) continue;
    CustomCallback callback = _customListeners[i].second;
    callback(custom);
    if (custom->isStopped()) break;
  }
}

void EventDispatcher::addCustomEventListener(const std::string& eventName,
                                             const CustomCallback& callback) {
  if (callback) _customListeners.emplace_back(eventName, callback);
}

void EventDispatcher::removeAllEventListeners() { _customListeners.clear(); }

void EventDispatcher::setDirtyForNode(Node*) {}
void EventDispatcher::pauseEventListenersForTarget(Node*, bool) {}
void EventDispatcher::resumeEventListenersForTarget(Node*, bool) {}
void EventDispatcher::removeEventListenersForTarget(Node*, bool) {}

}  // namespace kite
