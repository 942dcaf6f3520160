#pragma once
// Named custom events: the listener id is the event name.
#include <functional>
#include <string>

#include "base/EventListener.h"

namespace kite {

class EventCustom;

class EventListenerCustom : public EventListener {
 public:
  using CustomCallback = std::function<void(EventCustom*)>;

  static EventListenerCustom* create(const std::string& eventName, const CustomCallback& callback);

  // Available when the custom callback is set.
  bool checkAvailable() override;
  EventListenerCustom* clone() override;

 protected:
  EventListenerCustom() = default;
  bool init(const ListenerID& listenerID, const CustomCallback& callback);

  CustomCallback onCustomEvent;
};

}  // namespace kite
