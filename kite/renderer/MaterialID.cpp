/*
 * Hashes a quad's program, texture and blend into a material id, so equal draw states give equal
 * ids.
 */
#include "renderer/MaterialID.h"

#include <xxhash.h>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace kite {

uint32_t hashQuadMaterialID(const GLProgramState* glProgramState, GLuint textureId, const BlendFunc& blend) {
  // A null state or a null program both contribute GL name 0, so they hash alike.
  GLProgram* program = glProgramState != nullptr ? glProgramState->getGLProgram() : nullptr;
  const int32_t record[4] = {
      static_cast<int32_t>(program != nullptr ? program->getProgram() : 0),
      static_cast<int32_t>(textureId),
      static_cast<int32_t>(blend.src),
      static_cast<int32_t>(blend.dst),
  };
  return XXH32(record, sizeof(record), 0);
}

}  // namespace kite
