#pragma once
// The guards of the hero's behaviour tree; each reads the hero's input
// record (HeroAIInput).
#include "ZQBevTreePrecondition.h"

// The hero is being hit.
class BTConditionIsBeAttack : public ZQBevTreePrecondition {
 public:
  bool evaluate(const ZQBevTreeInputData& input) override;
};

// There is a control word to read.
class BTConditionPlayerControl : public ZQBevTreePrecondition {
 public:
  bool evaluate(const ZQBevTreeInputData& input) override;
};

// On a ladder with up or down held, or already climbing.
class BTConditionPlayerControlClimb : public ZQBevTreePrecondition {
 public:
  bool evaluate(const ZQBevTreeInputData& input) override;
};

// Walking, facing the held direction, into a box met side-on while standing
// on something else; or already pushing.
class BTConditionPlayerControlPush : public ZQBevTreePrecondition {
 public:
  bool evaluate(const ZQBevTreeInputData& input) override;
};

// In the air, or jump held while not being hit.
class BTConditionPlayerControlJump : public ZQBevTreePrecondition {
 public:
  bool evaluate(const ZQBevTreeInputData& input) override;
};

// Left, right or down held.
class BTConditionPlayerControlMove : public ZQBevTreePrecondition {
 public:
  bool evaluate(const ZQBevTreeInputData& input) override;
};
