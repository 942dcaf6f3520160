/*
 * Each init stores the command's borrowed triangles and matrix, and recomputes the material id
 * only when texture, blend or program state change. useMaterial then sets that same texture, blend
 * and state before a draw.
 */
#include "renderer/TrianglesCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/MaterialID.h"

namespace kite {

TrianglesCommand::TrianglesCommand() { _type = Type::TRIANGLES_COMMAND; }

void TrianglesCommand::init(float globalOrder, GLuint textureId, GLProgramState* glProgramState,
                            BlendFunc blendType, const Triangles& triangles, const Mat4& modelView,
                            uint32_t flags) {
  RenderCommand::init(globalOrder, modelView, flags);
  _triangles = triangles;
  // Example: 10 indices become 9; the tenth index is never drawn.
  _triangles.indexCount -= _triangles.indexCount % 3;
  _mv = modelView;

  // On a first init the comparison is against the defaults (texture 0, GL_ONE/GL_ZERO, null
  // state), so passing exactly those keeps the initial material id 0.
  if (_textureID != textureId || _blendType.src != blendType.src || _blendType.dst != blendType.dst ||
      _glProgramState != glProgramState) {
    _textureID = textureId;
    _blendType = blendType;
    _glProgramState = glProgramState;
    generateMaterialID();
  }
}

void TrianglesCommand::generateMaterialID() {
  if (_glProgramState != nullptr && _glProgramState->getUniformCount() > 0) {
    _materialID = 0;
    return;
  }
  _materialID = hashQuadMaterialID(_glProgramState, _textureID, _blendType);
}

void TrianglesCommand::useMaterial() const {
  GL::bindTexture2D(_textureID);
  GL::blendFunc(_blendType.src, _blendType.dst);
  // Needs a program state set by init; it is dereferenced without a check.
  _glProgramState->apply(_mv);
}

}  // namespace kite
