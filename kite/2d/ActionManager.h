#pragma once
// Steps the running actions of every target once per frame.
#include "base/Ref.h"

namespace kite {

class ActionManager : public Ref {
 public:
  ActionManager() = default;
  ~ActionManager() override = default;

  // Per-frame step; the director schedules it ahead of every other update.
  // No actions are kept yet, so a step has nothing to do.
  virtual void update(float dt);
};

}  // namespace kite
