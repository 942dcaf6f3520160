/*
 * Builds keyboard listeners under one shared id. An adapter uses each event's pressed flag to pick
 * the press or release callback, then passes it the key code and the event.
 */
#include "base/EventListenerKeyboard.h"

#include <new>

namespace kite {

const std::string EventListenerKeyboard::LISTENER_ID = "__kt_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* listener = new (std::nothrow) EventListenerKeyboard();
  if (listener != nullptr && listener->init()) {
    listener->autorelease();
    return listener;
  }
  delete listener;
  return nullptr;
}

bool EventListenerKeyboard::init() {
  auto adapter = [this](Event* event) {
    auto* keyEvent = static_cast<EventKeyboard*>(event);
    // A listener with only one of the two callbacks set ignores the other kind of key event.
    if (keyEvent->isPressed()) {
      if (onKeyPressed) onKeyPressed(keyEvent->getKeyCode(), event);
    } else if (onKeyReleased) {
      onKeyReleased(keyEvent->getKeyCode(), event);
    }
  };
  return EventListener::init(Type::KEYBOARD, LISTENER_ID, adapter);
}

bool EventListenerKeyboard::checkAvailable() { return onKeyPressed != nullptr || onKeyReleased != nullptr; }

EventListenerKeyboard* EventListenerKeyboard::clone() {
  // create sets no callbacks, so the copy gets both of them from this listener afterwards.
  EventListenerKeyboard* copy = create();
  if (copy == nullptr) return nullptr;
  copy->onKeyPressed = onKeyPressed;
  copy->onKeyReleased = onKeyReleased;
  return copy;
}

}  // namespace kite
