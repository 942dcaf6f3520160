/*
 * Gathers the drawing steps the particle renderers share. These are reading the visiting camera's
 * world transform and building a program state whose three attributes read the interleaved
 * `ParticleVertex` layout. The rest is making the transparent, unbatched mesh command and queueing
 * it with a white uniform colour, so each vertex colour alone tints.
 */
#include "particle3d/script/PSParticleDrawing.h"

#include <cstddef>

#include "base/Director.h"
#include "base/Node.h"
#include "math/Mat4.h"
#include "particle3d/script/PSRender.h"
#include "renderer/Camera.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

Mat4 PSParticleDrawing::visitingCameraTransform() {
  const Camera* camera = Camera::getVisitingCamera();
  return camera != nullptr ? camera->getNodeToWorldTransform() : Mat4::IDENTITY;
}

GLProgramState* PSParticleDrawing::createProgramState(const std::string& textureFile, Texture2D** texture) {
  GLProgramCache* programs = GLProgramCache::getInstance();
  // The colour-only program is the default, and the textured program replaces it only when the
  // image loads. When it does not load, `*texture` is left untouched.
  GLProgram* program = programs->getGLProgram("Shader3DParticleColor");
  if (!textureFile.empty()) {
    Texture2D* loaded = Director::getInstance()->getTextureCache()->addImage(textureFile);
    if (loaded != nullptr) {
      *texture = loaded;
      program = programs->getGLProgram("Shader3DParticleTexture");
    }
  }
  // Null when the program needed is not in the cache.
  if (program == nullptr) return nullptr;
  GLProgramState* state = GLProgramState::create(program);
  if (state == nullptr) return nullptr;
  // The caller owns this retain and must release it.
  state->retain();
  // The stride is the size of one vertex and each attribute starts at its field's offset, so all
  // three attributes read the same interleaved buffer.
  const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
  state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<GLvoid*>(offsetof(ParticleVertex, position)));
  state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<GLvoid*>(offsetof(ParticleVertex, texCoord)));
  state->setVertexAttribPointer("a_color", 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<GLvoid*>(offsetof(ParticleVertex, colour)));
  return state;
}

MeshCommand* PSParticleDrawing::createMeshCommand() {
  auto* command = new MeshCommand();
  command->setTransparent(true);
  command->setSkipBatching(true);
  return command;
}

void PSParticleDrawing::queueMesh(Renderer* renderer, MeshCommand* command, Texture2D* texture,
                                  GLProgramState* programState, RenderState::StateBlock* stateBlock,
                                  VertexBuffer* vertexBuffer, IndexBuffer* indexBuffer, size_t indexCount,
                                  const Mat4& transform) {
  // Texture name 0 stands for an untextured draw.
  const GLuint textureName = texture != nullptr ? texture->getName() : 0;
  // Drawn as triangles with unsigned short indices, at depth 0, using only the first `indexCount`
  // indices.
  command->init(0.0f, textureName, programState, stateBlock, vertexBuffer->getVBO(), indexBuffer->getVBO(),
                GL_TRIANGLES, GL_UNSIGNED_SHORT, static_cast<ssize_t>(indexCount), transform,
                Node::FLAGS_RENDER_AS_3D);
  // Transparency and the batching skip are set again after init, as createMeshCommand sets them.
  command->setTransparent(true);
  command->setSkipBatching(true);
  // A white uniform leaves the tint to each vertex's colour.
  programState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  renderer->addCommand(command);
}

}  // namespace kite
