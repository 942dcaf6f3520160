#include "2d/ActionManager.h"

namespace kite {

void ActionManager::update(float) {}

}  // namespace kite
