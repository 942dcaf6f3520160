#pragma once
// Plain records of 3D model data.
#include <cstdint>

#include "renderer/GLFunctions.h"

namespace kite {

// One attribute of an interleaved vertex.
struct MeshVertexAttrib {
  int32_t size = 0;  // components
  GLenum type = GL_FLOAT;
  int32_t vertexAttrib = -1;  // the engine's attribute location; -1 unknown
  int32_t attribSizeBytes = 0;
};

}  // namespace kite
