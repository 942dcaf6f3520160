/*
 * Builds accelerometer listeners. Each one is filed under the one shared acceleration id and wraps
 * the user callback in an adapter, which takes each event's reading and passes it, with the event,
 * to that callback.
 */
#include "base/EventListenerAcceleration.h"

#include <new>

namespace kite {

const std::string EventListenerAcceleration::LISTENER_ID = "__kt_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(const AccelerationCallback& callback) {
  auto* listener = new (std::nothrow) EventListenerAcceleration();
  if (listener != nullptr && listener->init(callback)) {
    listener->autorelease();
    return listener;
  }
  // This delete covers a failed init. When allocation failed, listener is null and the delete does
  // nothing.
  delete listener;
  return nullptr;
}

bool EventListenerAcceleration::init(const AccelerationCallback& callback) {
  // The adapter reads onAccelerationEvent when it is called, so assigning the callback after the
  // base init still takes effect.
  auto adapter = [this](Event* event) {
    auto* accEvent = static_cast<EventAcceleration*>(event);
    if (onAccelerationEvent) onAccelerationEvent(accEvent->getAccelerationPointer(), event);
  };
  if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, adapter)) return false;
  onAccelerationEvent = callback;
  return true;
}

bool EventListenerAcceleration::checkAvailable() {
  KTASSERT(onAccelerationEvent != nullptr, "an acceleration listener needs its callback");
  return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() { return create(onAccelerationEvent); }

}  // namespace kite
