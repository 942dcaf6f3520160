#pragma once
// Base of every listener: the callbacks the dispatcher calls for events filed
// under the listener's id, and the flags the dispatcher keeps on it.
//
// The dispatcher sets registration, priority, node and the paused flag; the
// owner only assigns callbacks (before registering) and may disable it.
#include <functional>
#include <string>

#include "base/Ref.h"

namespace kite {

class Event;
class Node;

class EventListener : public Ref {
 public:
  enum class Type {
    UNKNOWN = 0,
    TOUCH_ONE_BY_ONE = 1,
    TOUCH_ALL_AT_ONCE = 2,
    KEYBOARD = 3,
    MOUSE = 4,
    ACCELERATION = 5,
    FOCUS = 6,
    GAME_CONTROLLER = 7,
    CUSTOM = 8,
  };

  using ListenerID = std::string;

  ~EventListener() override = default;

  // Whether the listener has what it needs to be called; the dispatcher
  // refuses to register one that answers false.
  virtual bool checkAvailable() = 0;
  // A new autoreleased, unregistered listener of the same kind with copies of
  // the callbacks.
  virtual EventListener* clone() = 0;

  // A disabled listener is skipped; the dispatcher never changes this flag.
  void setEnabled(bool enabled) { _isEnabled = enabled; }
  bool isEnabled() const { return _isEnabled; }

  Type getType() const { return _type; }
  const ListenerID& getListenerID() const { return _listenerID; }
  int getFixedPriority() const { return _fixedPriority; }
  Node* getAssociatedNode() const { return _node; }
  bool isRegistered() const { return _isRegistered; }
  bool isPaused() const { return _paused; }

 protected:
  friend class EventDispatcher;

  EventListener() = default;
  bool init(Type type, const ListenerID& listenerID, std::function<void(Event*)> callback);

  // Called for every non-touch event; each kind installs its own adapter.
  std::function<void(Event*)> _onEvent;
  Type _type = Type::UNKNOWN;
  ListenerID _listenerID;
  bool _isRegistered = false;
  // 0 for a scene-graph listener, the ordering key of a fixed-priority one.
  int _fixedPriority = 0;
  // Not retained: the node removes its listeners when it is destroyed.
  Node* _node = nullptr;
  // True while the listener's node is not in the running scene.
  bool _paused = true;
  bool _isEnabled = true;
};

}  // namespace kite
