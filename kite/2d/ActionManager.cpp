#include "2d/ActionManager.h"

#include <uthash.h>

#include "2d/Action.h"
#include "base/Log.h"
#include "base/Node.h"
#include "base/ktArray.h"

namespace kite {

// One per target that has, or had during the running update pass, an action.
struct ActionTargetEntry {
  ktArray* actions;  // in the order they were added; retains them
  Node* target;      // hash key; retained while the entry exists
  int actionIndex;   // the action being stepped during the update pass
  Action* currentAction;
  // The current action was removed during its own step; the manager holds
  // one extra reference to it until the step returns.
  bool currentActionSalvaged;
  bool paused;
  UT_hash_handle hh;
};

ActionManager::~ActionManager() {
  ActionTargetEntry* entry = nullptr;
  ActionTargetEntry* next = nullptr;
  HASH_ITER(hh, _targets, entry, next) { removeAllActionsFromTarget(entry->target); }
}

ActionTargetEntry* ActionManager::findEntry(const Node* target) const {
  ActionTargetEntry* entry = nullptr;
  HASH_FIND_PTR(_targets, &target, entry);
  return entry;
}

bool ActionManager::holdsAction(Action* action, Node* target) const {
  // A held action sits under its home target, or, when something started it
  // on another node since, possibly under the node it is now added to.
  const Node* candidates[] = {target, action->getOriginalTarget()};
  for (const Node* node : candidates) {
    ActionTargetEntry* entry = node != nullptr ? findEntry(node) : nullptr;
    if (entry != nullptr && entry->actions != nullptr &&
        ktArrayContainsObject(entry->actions, action)) {
      return true;
    }
  }
  return false;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (action == nullptr || target == nullptr) {
    log("ActionManager: ignored an action without %s", action == nullptr ? "action" : "target");
    return;
  }
  if (holdsAction(action, target)) {
    log("ActionManager: ignored an action that is already running");
    return;
  }

  ActionTargetEntry* entry = findEntry(target);
  if (entry == nullptr) {
    entry = new ActionTargetEntry();  // zero-filled
    entry->paused = paused;
    target->retain();
    entry->target = target;
    HASH_ADD_PTR(_targets, target, entry);
  }
  reserveActionSlot(entry);
  ktArrayAppendObject(entry->actions, action);
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (action == nullptr) return;
  ActionTargetEntry* entry = findEntry(action->getOriginalTarget());
  if (entry == nullptr || entry->actions == nullptr) return;
  const ssize_t index = ktArrayGetIndexOfObject(entry->actions, action);
  if (index != -1) removeActionAt(index, entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  if (target == nullptr) return;
  ActionTargetEntry* entry = findEntry(target);
  if (entry == nullptr) return;

  // An action removing its own target's actions survives its step.
  if (entry->currentAction != nullptr && !entry->currentActionSalvaged &&
      ktArrayContainsObject(entry->actions, entry->currentAction)) {
    entry->currentAction->retain();
    entry->currentActionSalvaged = true;
  }
  ktArrayRemoveAllObjects(entry->actions);
  if (entry == _currentTarget) {
    _currentTargetSalvaged = true;
  } else {
    deleteTargetEntry(entry);
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  ActionTargetEntry* entry = findEntry(target);
  if (entry == nullptr || entry->actions == nullptr) return nullptr;
  for (ssize_t i = 0; i < entry->actions->num; ++i) {
    auto* action = static_cast<Action*>(entry->actions->arr[i]);
    if (action->getTag() == tag) return action;
  }
  return nullptr;
}

void ActionManager::pauseTarget(Node* target) {
  if (ActionTargetEntry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (ActionTargetEntry* entry = findEntry(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
  for (ActionTargetEntry* entry = _targets; entry != nullptr;) {
    _currentTarget = entry;
    _currentTargetSalvaged = false;

    // Read once: an action pausing its own target does not stop the
    // target's later actions in this pass.
    if (!entry->paused) {
      // The count is read again after every action: actions may add or
      // remove actions, and removals move the index back.
      for (entry->actionIndex = 0; entry->actionIndex < entry->actions->num;
           ++entry->actionIndex) {
        auto* action = static_cast<Action*>(entry->actions->arr[entry->actionIndex]);
        entry->currentAction = action;
        if (action == nullptr) continue;

        entry->currentActionSalvaged = false;
        action->step(dt);
        if (entry->currentActionSalvaged) {
          // Removed during its own step: not stopped, not asked if done.
          action->release();
        } else if (action->isDone()) {
          action->stop();
          entry->currentAction = nullptr;
          removeAction(action);
        }
        entry->currentAction = nullptr;
      }
    }

    // Read after the actions ran, so entries deleted meanwhile are unlinked.
    auto* next = static_cast<ActionTargetEntry*>(entry->hh.next);
    if (_currentTargetSalvaged && entry->actions->num == 0) deleteTargetEntry(entry);
    entry = next;
  }
  _currentTarget = nullptr;
}

void ActionManager::reserveActionSlot(ActionTargetEntry* entry) {
  if (entry->actions == nullptr) {
    entry->actions = ktArrayNew(4);
  } else if (entry->actions->num == entry->actions->max) {
    ktArrayDoubleCapacity(entry->actions);
  }
}

void ActionManager::removeActionAt(ssize_t index, ActionTargetEntry* entry) {
  Action* action = static_cast<Action*>(entry->actions->arr[index]);
  // An action removing itself during its own step survives until it returns.
  if (action == entry->currentAction && !entry->currentActionSalvaged) {
    action->retain();
    entry->currentActionSalvaged = true;
  }
  ktArrayRemoveObjectAtIndex(entry->actions, index, true);

  // Keeps the update pass from skipping or repeating an action.
  if (entry->actionIndex >= index) entry->actionIndex--;

  if (entry->actions->num == 0) {
    if (entry == _currentTarget) {
      _currentTargetSalvaged = true;  // deleted at the end of its turn
    } else {
      deleteTargetEntry(entry);
    }
  }
}

void ActionManager::deleteTargetEntry(ActionTargetEntry* entry) {
  ktArrayFree(entry->actions);
  HASH_DEL(_targets, entry);
  // Releasing may destroy the node; the entry is already unlinked by then.
  entry->target->release();
  delete entry;
}

}  // namespace kite
