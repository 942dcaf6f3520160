#pragma once
// The base of the timed actions a fairy's skill runs on the fairy.
#include "2d/ActionInterval.h"

class SkillBase : public kite::ActionInterval {
 protected:
  SkillBase() = default;
};
