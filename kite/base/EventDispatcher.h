#pragma once
// Delivers events to the listeners registered for them.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Ref.h"

namespace kite {

class Event;
class EventCustom;
class Node;

class EventDispatcher : public Ref {
 public:
  using CustomCallback = std::function<void(EventCustom*)>;

  EventDispatcher() = default;
  ~EventDispatcher() override = default;

  // A disabled dispatcher delivers nothing; it starts disabled.
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }

  // Calls, in registration order, every custom callback registered under the
  // event's name. Other kinds of events reach no listener yet.
  void dispatchEvent(Event* event);

  void addCustomEventListener(const std::string& eventName, const CustomCallback& callback);
  void removeAllEventListeners();

  // Scene-graph listeners: none are kept yet, so these do nothing.
  void setDirtyForNode(Node* node);
  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);
  void removeEventListenersForTarget(Node* target, bool recursive = false);

 private:
  bool _isEnabled = false;
  std::vector<std::pair<std::string, CustomCallback>> _customListeners;
};

}  // namespace kite
