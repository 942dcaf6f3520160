#pragma once
// kite::Action: something that, once started on a node, changes the node as
// time passes. The action manager steps every running action once a frame.
#include <string>

#include "base/Clonable.h"
#include "base/Ref.h"

namespace kite {

class Node;

class Action : public Ref, public Clonable {
 public:
  static constexpr int INVALID_TAG = -1;

  ~Action() override = default;

  virtual std::string getDescription() const;
  // A new autoreleased copy, or null when the class cannot be copied.
  Action* clone() const override;
  // A new autoreleased action undoing this one, or null when there is none.
  virtual Action* reverse() const;
  virtual bool isDone() const;
  virtual void startWithTarget(Node* target);
  // Forgets the target; the home target stays.
  virtual void stop();
  // Advances by dt seconds of frame time.
  virtual void step(float dt);
  // Applies progress t, 0 at the start and 1 at the end (eased values may
  // lie outside).
  virtual void update(float t);

  Node* getTarget() const { return _target; }
  void setTarget(Node* target) { _target = target; }
  // The node the action was last started on; the manager files it there.
  Node* getOriginalTarget() const { return _originalTarget; }
  void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

 protected:
  Action() = default;

  Node* _originalTarget = nullptr;  // not retained
  Node* _target = nullptr;          // not retained
  int _tag = INVALID_TAG;

 private:
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return _duration; }
  void setDuration(float duration) { _duration = duration; }

  FiniteTimeAction* clone() const override { return nullptr; }
  FiniteTimeAction* reverse() const override { return nullptr; }

 protected:
  FiniteTimeAction() = default;

  float _duration = 0.0f;
};

}  // namespace kite
