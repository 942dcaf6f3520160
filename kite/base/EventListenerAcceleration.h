/*
 * Declares the accelerometer listener. It is created with one callback that takes the reading and
 * the event, and every such listener is filed under a single shared id. Cloning it creates a new
 * listener with the same callback.
 */
#pragma once
// Accelerometer readings.
#include <functional>
#include <string>

#include "base/EventAcceleration.h"
#include "base/EventListener.h"

namespace kite {

class EventListenerAcceleration : public EventListener {
 public:
  static const std::string LISTENER_ID;

  using AccelerationCallback = std::function<void(Acceleration*, Event*)>;

  // The callback must not be empty.
  static EventListenerAcceleration* create(const AccelerationCallback& callback);

  bool checkAvailable() override;
  EventListenerAcceleration* clone() override;

 protected:
  EventListenerAcceleration() = default;
  bool init(const AccelerationCallback& callback);

  AccelerationCallback onAccelerationEvent;
};

}  // namespace kite
