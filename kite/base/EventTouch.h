#pragma once
// One phase of one or more touches, as one platform touch call reports them.
#include <vector>

#include "base/Event.h"

namespace kite {

class Touch;

class EventTouch : public Event {
 public:
  // Touches tracked at once; every event keeps room for this many.
  static constexpr int MAX_TOUCHES = 15;

  enum class EventCode {
    BEGAN = 0,
    MOVED = 1,
    ENDED = 2,
    CANCELLED = 3,
  };

  EventTouch() : Event(Type::TOUCH) { _touches.reserve(MAX_TOUCHES); }

  // The sender sets the phase before dispatching.
  EventCode getEventCode() const { return _eventCode; }
  void setEventCode(EventCode eventCode) { _eventCode = eventCode; }

  // Plain pointers: the GL view's slot table owns the touches.
  const std::vector<Touch*>& getTouches() const { return _touches; }
  void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }
  void addTouch(Touch* touch) { _touches.push_back(touch); }

 private:
  EventCode _eventCode = EventCode::BEGAN;
  std::vector<Touch*> _touches;
};

}  // namespace kite
