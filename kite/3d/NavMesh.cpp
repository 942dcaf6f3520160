#include "3d/NavMesh.h"

namespace kite {

void NavMesh::debugDraw(Renderer*) {}

void NavMesh::update(float) {}

}  // namespace kite
