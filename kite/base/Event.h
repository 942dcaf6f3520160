#pragma once
// Base of every event the dispatcher delivers.
#include "base/Ref.h"

namespace kite {

class Node;

class Event : public Ref {
 public:
  enum class Type {
    TOUCH = 0,
    KEYBOARD = 1,
    ACCELERATION = 2,
    MOUSE = 3,
    FOCUS = 4,
    GAME_CONTROLLER = 5,
    CUSTOM = 6,
  };

  explicit Event(Type type) : _type(type) {}
  ~Event() override = default;

  Type getType() const { return _type; }
  // Once stopped, no further listener receives the event.
  void stopPropagation() { _isStopped = true; }
  bool isStopped() const { return _isStopped; }
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* target) { _currentTarget = target; }

 protected:
  Type _type;
  bool _isStopped = false;
  Node* _currentTarget = nullptr;
};

}  // namespace kite
