#pragma once
// One accelerometer reading, carried by value.
#include "base/Event.h"

namespace kite {

struct Acceleration {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double timestamp = 0.0;
};

class EventAcceleration : public Event {
 public:
  explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

  const Acceleration& getAcceleration() const { return _acc; }
  // The sample inside the event; listeners receive this address.
  Acceleration* getAccelerationPointer() { return &_acc; }

 private:
  Acceleration _acc;
};

}  // namespace kite
