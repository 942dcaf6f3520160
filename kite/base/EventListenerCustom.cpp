/*
 * Builds listeners for named custom events. Each one is filed under its event name, and every
 * event it gets is cast to EventCustom before it reaches the callback.
 */
#include "base/EventListenerCustom.h"

#include <new>

#include "base/EventCustom.h"

namespace kite {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, const CustomCallback& callback) {
  auto* listener = new (std::nothrow) EventListenerCustom();
  if (listener != nullptr && listener->init(eventName, callback)) {
    listener->autorelease();
    return listener;
  }
  delete listener;
  return nullptr;
}

bool EventListenerCustom::init(const ListenerID& listenerID, const CustomCallback& callback) {
  onCustomEvent = callback;
  auto adapter = [this](Event* event) {
    if (onCustomEvent) onCustomEvent(static_cast<EventCustom*>(event));
  };
  return EventListener::init(Type::CUSTOM, listenerID, adapter);
}

// After init the adapter is never empty, so the custom callback alone decides availability.
bool EventListenerCustom::checkAvailable() { return EventListener::checkAvailable() && onCustomEvent != nullptr; }

// The stored listener id is the event name, so the copy listens for the same event.
EventListenerCustom* EventListenerCustom::clone() { return create(_listenerID, onCustomEvent); }

}  // namespace kite
