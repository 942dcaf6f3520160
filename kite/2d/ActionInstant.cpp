#include "2d/ActionInstant.h"

namespace kite {

bool ActionInstant::isDone() const { return true; }

void ActionInstant::step(float) { update(1.0f); }

}  // namespace kite
