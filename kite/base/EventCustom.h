/*
 * A custom event whose name serves as its listener id; the payload is an untyped pointer the event
 * stores but never deletes.
 */
#pragma once
// A named notice with an untyped payload.
#include <string>

#include "base/Event.h"

namespace kite {

class EventCustom : public Event {
 public:
  explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }
  const std::string& getEventName() const { return _eventName; }

 protected:
  void* _userData = nullptr;
  std::string _eventName;
};

}  // namespace kite
