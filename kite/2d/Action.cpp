/*
 * Gives the base Action its defaults: no copy or reverse (null), done at once, start records the
 * node as both home and current target, and stop clears only the current one.
 */
#include "2d/Action.h"

#include "base/Node.h"
#include "base/StringUtils.h"

namespace kite {

std::string Action::getDescription() const {
  return StringUtils::format("<Action | Tag = %d", _tag);
}

Action* Action::clone() const { return nullptr; }

Action* Action::reverse() const { return nullptr; }

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
  _originalTarget = target;
  _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

}  // namespace kite
