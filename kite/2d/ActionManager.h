#pragma once
// kite::ActionManager: holds every running action, grouped by target node,
// and steps them once per frame. Targets are stepped in the order their
// first action arrived, a target's actions in the order they were added.
// The manager retains each target for as long as it has actions.
//
// Actions may add, remove, pause and resume actions of any target from
// inside their own step; the entry being stepped and the action being
// stepped survive until their turn is over.
#include <sys/types.h>

#include "base/Ref.h"

namespace kite {

class Action;
class Node;
struct ActionTargetEntry;

class ActionManager : public Ref {
 public:
  ActionManager() = default;
  ~ActionManager() override;

  // Starts the action on the target. A target seen for the first time takes
  // the paused flag; an existing one keeps its own. A null action or target,
  // or an action the manager already holds, is refused with a log line.
  void addAction(Action* action, Node* target, bool paused);
  // Neither of the removals stops the actions they remove.
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  // The first action of the target with the tag (-1 finds untagged ones).
  Action* getActionByTag(int tag, const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Per-frame step; the director schedules it ahead of every other update.
  void update(float dt);

 private:
  ActionTargetEntry* findEntry(const Node* target) const;
  bool holdsAction(Action* action, Node* target) const;
  void reserveActionSlot(ActionTargetEntry* entry);
  void removeActionAt(ssize_t index, ActionTargetEntry* entry);
  void deleteTargetEntry(ActionTargetEntry* entry);

  ActionTargetEntry* _targets = nullptr;  // uthash table, in insertion order
  ActionTargetEntry* _currentTarget = nullptr;
  // The current entry lost its last action during its own turn.
  bool _currentTargetSalvaged = false;

  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;
};

}  // namespace kite
