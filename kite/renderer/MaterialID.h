#pragma once
// The material id of quad and triangles commands: XXH32 (seed 0) over the
// program's GL name, the texture and the blend factors, as four
// little-endian 32-bit fields.
#include <cstdint>

#include "base/Types.h"

namespace kite {

class GLProgramState;

uint32_t hashQuadMaterialID(const GLProgramState* glProgramState, GLuint textureId, const BlendFunc& blend);

}  // namespace kite
