/*
 * Keeps a quad command's quads, count and model-view. It also keeps a material id, hashed from the
 * texture, the blend function and the program state, which the renderer compares to draw
 * neighbouring commands together.
 */
#include "renderer/QuadCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/MaterialID.h"

namespace kite {

QuadCommand::QuadCommand() { _type = Type::QUAD_COMMAND; }

void QuadCommand::init(float globalOrder, GLuint textureId, GLProgramState* glProgramState,
                       const BlendFunc& blendType, V3F_C4B_T2F_Quad* quads, ssize_t quadCount,
                       const Mat4& modelView, uint32_t flags) {
  RenderCommand::init(globalOrder, modelView, flags);
  _quadsCount = quadCount;
  _quads = quads;
  _mv = modelView;

  if (_textureID != textureId || _blendType.src != blendType.src || _blendType.dst != blendType.dst ||
      _glProgramState != glProgramState) {
    _textureID = textureId;
    _blendType = blendType;
    _glProgramState = glProgramState;
    // An unchanged material keeps its hash, so a command refilled with the same material every
    // frame skips the hashing.
    generateMaterialID();
  }
}

void QuadCommand::generateMaterialID() {
  // Cleared first, so a command that is refilled with a program state free of uniforms can batch
  // again.
  _skipBatching = false;
  if (_glProgramState != nullptr && _glProgramState->getUniformCount() > 0) {
    _materialID = 0;
    _skipBatching = true;
    return;
  }
  _materialID = hashQuadMaterialID(_glProgramState, _textureID, _blendType);
}

void QuadCommand::useMaterial() const {
  GL::bindTexture2D(_textureID);
  GL::blendFunc(_blendType.src, _blendType.dst);
  _glProgramState->applyGLProgram(_mv);
  _glProgramState->applyUniforms();
}

}  // namespace kite
