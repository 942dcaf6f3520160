#pragma once
// The vertex both 3D debug drawers collect: a position and a float colour,
// 28 bytes, drawn with the built-in position-and-colour program.
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace kite {

class GLProgram;

struct DebugDrawVertex {
  Vec3 position;
  Vec4 color;
};
static_assert(sizeof(DebugDrawVertex) == 28, "debug-draw vertices are 28 bytes");

// Points the position and colour attributes at the bound array buffer.
void setDebugDrawVertexPointers();
// The program the debug drawers draw with, retained for the caller; null
// when it is missing.
GLProgram* retainDebugDrawProgram();

}  // namespace kite
