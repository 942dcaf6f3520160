#pragma once
// Steps the running actions of every target once per frame.
#include "base/Ref.h"

namespace kite {

class Action;
class Node;

class ActionManager : public Ref {
 public:
  ActionManager() = default;
  ~ActionManager() override = default;

  // Per-frame step; the director schedules it ahead of every other update.
  // No actions are kept yet, so a step has nothing to do.
  virtual void update(float dt);

  // Target bookkeeping the nodes call; nothing is kept yet, so these do
  // nothing and no action is ever found.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
};

}  // namespace kite
