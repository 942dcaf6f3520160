#pragma once
// Actions that do their whole work in one update: show or hide the target,
// remove it from its parent, or call a function. Mostly steps of a Sequence.
// Every create function answers an autoreleased action.
#include <functional>

#include "2d/Action.h"

namespace kite {

// The base: its duration stays 0 and it is done as soon as it ran.
class ActionInstant : public FiniteTimeAction {
 public:
  ActionInstant* clone() const override { return nullptr; }
  ActionInstant* reverse() const override { return nullptr; }
  bool isDone() const override;
  // Applies progress 1 at once; dt is not used.
  void step(float dt) override;

 protected:
  ActionInstant() = default;
};

// The updates below use the target without a test: an instant action is
// only updated after a start gave it one.

// Makes the target visible.
class Show : public ActionInstant {
 public:
  static Show* create();

  Show* clone() const override;
  ActionInstant* reverse() const override;
  void update(float t) override;
};

// Makes the target invisible.
class Hide : public ActionInstant {
 public:
  static Hide* create();

  Hide* clone() const override;
  ActionInstant* reverse() const override;
  void update(float t) override;
};

// Removes the target from its parent; with cleanup the removal also ends
// the target's actions, the running one included.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup);

  bool init(bool cleanup);

  RemoveSelf* clone() const override;
  // Removing cannot be undone: the reverse removes as well.
  RemoveSelf* reverse() const override;
  void update(float t) override;

 protected:
  bool _cleanup = false;
};

// Calls a function; an empty function makes it do nothing.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(const std::function<void()>& func);

  bool initWithFunction(const std::function<void()>& func);

  CallFunc* clone() const override;
  // A copy that calls the same function.
  CallFunc* reverse() const override;
  void update(float t) override;
  virtual void execute();

 protected:
  std::function<void()> _function;
};

}  // namespace kite
