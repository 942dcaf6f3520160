/*
 * Implements the instant actions. Each create allocates without throwing and passes the result,
 * with whether its init succeeded, to the autorelease helper. Each update applies its whole effect
 * to the target at once and ignores t. step calls update with 1 whatever dt is, so the effect
 * happens on the first step the action gets.
 */
#include "2d/ActionInstant.h"

#include <new>

#include "2d/ActionInterval.h"
#include "base/Node.h"

namespace kite {

// ---------------------------------------------------------------------------
// ActionInstant

bool ActionInstant::isDone() const { return true; }

// Every update in this file ignores t, so the 1 matters only to a subclass that reads it.
void ActionInstant::step(float) { update(1.0f); }

// ---------------------------------------------------------------------------
// Show and Hide

Show* Show::create() {
  auto* action = new (std::nothrow) Show();
  return action_detail::autoreleasedOrNull(action, action != nullptr);
}

Show* Show::clone() const { return Show::create(); }

// Show and Hide reverse into each other, and the reverse is a newly created action rather than
// this one.
ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float) { _target->setVisible(true); }

Hide* Hide::create() {
  auto* action = new (std::nothrow) Hide();
  return action_detail::autoreleasedOrNull(action, action != nullptr);
}

Hide* Hide::clone() const { return Hide::create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float) { _target->setVisible(false); }

// ---------------------------------------------------------------------------
// RemoveSelf

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* action = new (std::nothrow) RemoveSelf();
  return action_detail::autoreleasedOrNull(action, action != nullptr && action->init(cleanup));
}

bool RemoveSelf::init(bool cleanup) {
  _cleanup = cleanup;
  return true;
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_cleanup); }

RemoveSelf* RemoveSelf::reverse() const { return RemoveSelf::create(_cleanup); }

void RemoveSelf::update(float) { _target->removeFromParentAndCleanup(_cleanup); }

// ---------------------------------------------------------------------------
// CallFunc

CallFunc* CallFunc::create(const std::function<void()>& func) {
  auto* action = new (std::nothrow) CallFunc();
  return action_detail::autoreleasedOrNull(action, action != nullptr && action->initWithFunction(func));
}

bool CallFunc::initWithFunction(const std::function<void()>& func) {
  _function = func;
  return true;
}

CallFunc* CallFunc::clone() const { return CallFunc::create(_function); }

// The reverse is the same as clone: the function runs again and nothing is undone.
CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
  // Calling an empty std::function throws std::bad_function_call, so this test turns an empty one
  // into a no-op.
  if (_function) _function();
}

}  // namespace kite
