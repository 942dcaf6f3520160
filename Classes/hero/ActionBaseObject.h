#pragma once
// An entity with an action state and a facing, which plays a named
// animation per state.
#include <string>

#include "entities/EntityBase.h"

class ActionBaseObject : public EntityBase {
 public:
  virtual int getActionState() { return actionState; }
  virtual void setActionState(int state) { actionState = state; }
  virtual int getPreviousActionState() { return previousActionState; }
  virtual void setPreviousActionState(int state) { previousActionState = state; }
  virtual void playAnimation(const std::string& /*name*/) {}
  virtual void onAnimationEnd(const std::string& /*name*/) {}

  const kite::Vec2& getFacing() const { return facing; }

 protected:
  int actionState = -1;
  int previousActionState = -1;
  // (last horizontal direction, 0); (0, 0) until the first move.
  kite::Vec2 facing;
};
