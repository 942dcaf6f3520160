#pragma once
// kite::ActionInstant: an action that does its whole work in one update.
// Its duration stays 0.
#include "2d/Action.h"

namespace kite {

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

}  // namespace kite
