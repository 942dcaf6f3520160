/*
 * Builds the two touch listener kinds, each under its own id. Each kind judges availability by its
 * own touch callbacks. Cloning creates a fresh listener and copies the fields across.
 */
#include "base/EventListenerTouch.h"

#include <new>

namespace kite {

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__kt_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__kt_touch_all_at_once";

// Touch events reach these listeners through the touch callbacks only, so the
// generic on-event callback stays empty.

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
  if (listener != nullptr && listener->init()) {
    listener->autorelease();
    return listener;
  }
  delete listener;
  return nullptr;
}

bool EventListenerTouchOneByOne::init() {
  return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

// Only the began callback is required, because a listener claims a touch by its answer there, and
// only claimed touches get their later phases.
bool EventListenerTouchOneByOne::checkAvailable() { return onTouchBegan != nullptr; }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
  EventListenerTouchOneByOne* copy = create();
  if (copy == nullptr) return nullptr;
  copy->onTouchBegan = onTouchBegan;
  copy->onTouchMoved = onTouchMoved;
  copy->onTouchEnded = onTouchEnded;
  copy->onTouchCancelled = onTouchCancelled;
  // Besides the four callbacks, the copy takes the swallow setting and the touches this listener
  // currently holds as claimed.
  copy->_claimedTouches = _claimedTouches;
  copy->_needSwallow = _needSwallow;
  return copy;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
  auto* listener = new (std::nothrow) EventListenerTouchAllAtOnce();
  if (listener != nullptr && listener->init()) {
    listener->autorelease();
    return listener;
  }
  delete listener;
  return nullptr;
}

bool EventListenerTouchAllAtOnce::init() {
  return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

// Any single phase callback is enough to make the listener available.
bool EventListenerTouchAllAtOnce::checkAvailable() {
  return onTouchesBegan != nullptr || onTouchesMoved != nullptr || onTouchesEnded != nullptr ||
         onTouchesCancelled != nullptr;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
  // If create fails, the null copy is returned at once, before any field is touched.
  EventListenerTouchAllAtOnce* copy = create();
  if (copy == nullptr) return nullptr;
  copy->onTouchesBegan = onTouchesBegan;
  copy->onTouchesMoved = onTouchesMoved;
  copy->onTouchesEnded = onTouchesEnded;
  copy->onTouchesCancelled = onTouchesCancelled;
  return copy;
}

}  // namespace kite
