#include "2d/ActionManager.h"

namespace kite {

void ActionManager::update(float) {}
void ActionManager::addAction(Action*, Node*, bool) {}
void ActionManager::removeAction(Action*) {}
void ActionManager::removeAllActionsFromTarget(Node*) {}
Action* ActionManager::getActionByTag(int, const Node*) const { return nullptr; }
void ActionManager::pauseTarget(Node*) {}
void ActionManager::resumeTarget(Node*) {}

}  // namespace kite
