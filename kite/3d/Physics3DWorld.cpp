#include "3d/Physics3DWorld.h"

namespace kite {

bool Physics3DWorld::isDebugDrawEnabled() const { return false; }

void Physics3DWorld::debugDraw(Renderer*) {}

void Physics3DWorld::stepSimulate(float) {}

}  // namespace kite
