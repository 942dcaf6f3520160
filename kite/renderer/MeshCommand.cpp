/*
 * Records a mesh draw and issues it, either alone through execute or in a batch through
 * preBatchDraw, batchDraw and postBatchDraw, called in that order. With a material, each pass of
 * its current technique binds, draws and unbinds, and the batch opening and closing do nothing.
 * Without one, the program state's attributes are set once per batch, from a lazily built vertex
 * array object when shareable ones are supported, and each batchDraw applies the program, texture
 * and state block. drawElements issues every draw call and counts it in the renderer.
 */
#include "renderer/MeshCommand.h"

#include <xxhash.h>

#include <cstring>

#include "base/Configuration.h"
#include "base/Director.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Renderer.h"
#include "renderer/Technique.h"

namespace kite {

MeshCommand::MeshCommand() { _type = Type::MESH_COMMAND; }

MeshCommand::~MeshCommand() { releaseVAO(); }

void MeshCommand::init(float globalOrder, Material* material, GLuint vertexBuffer, GLuint indexBuffer,
                       GLenum primitive, GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags) {
  RenderCommand::init(globalOrder, mv, flags);
  _globalOrder = globalOrder;
  // Only this overload sets _material, the program-state overload leaves it untouched, and every
  // draw path branches on whether it is null.
  _material = material;
  _vertexBuffer = vertexBuffer;
  _indexBuffer = indexBuffer;
  _primitive = primitive;
  _indexFormat = indexFormat;
  _indexCount = indexCount;
  _mv = mv;
  _is3D = true;
}

void MeshCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       RenderState::StateBlock* stateBlock, GLuint vertexBuffer, GLuint indexBuffer,
                       GLenum primitive, GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags) {
  RenderCommand::init(globalOrder, mv, flags);
  _globalOrder = globalOrder;
  _textureID = textureID;
  _glProgramState = glProgramState;
  _stateBlock = stateBlock;
  _vertexBuffer = vertexBuffer;
  _indexBuffer = indexBuffer;
  _primitive = primitive;
  _indexFormat = indexFormat;
  _indexCount = indexCount;
  _mv = mv;
  _is3D = true;
}

void MeshCommand::genMaterialID(GLuint texId, void* glProgramState, GLuint vertexBuffer, GLuint indexBuffer,
                                BlendFunc blend) {
  // The record is 28 bytes: 4 for the texture, 8 for the state pointer widened to 64 bits so its
  // size is the same in any build, then four 4-byte fields, copied in native byte order with no
  // padding.
  unsigned char record[28] = {};
  const uint32_t texture = texId;
  const uint64_t state = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(glProgramState));
  const uint32_t vertices = vertexBuffer;
  const uint32_t indices = indexBuffer;
  const uint32_t src = blend.src;
  const uint32_t dst = blend.dst;
  std::memcpy(record + 0, &texture, 4);
  std::memcpy(record + 4, &state, 8);
  std::memcpy(record + 12, &vertices, 4);
  std::memcpy(record + 16, &indices, 4);
  std::memcpy(record + 20, &src, 4);
  std::memcpy(record + 24, &dst, 4);
  // The id depends on the program state's address, so two states with equal contents still get
  // different ids.
  _materialID = XXH32(record, sizeof(record), 0);
}

void MeshCommand::buildVAO() {
  GLProgramState* state = _glProgramState;
  // With a material, the attribute layout comes from the first pass of its current technique; a
  // technique with no passes gets no VAO.
  if (_material != nullptr) {
    const Vector<Pass*>& passes = _material->getTechnique()->getPasses();
    state = passes.empty() ? nullptr : passes.at(0)->getGLProgramState();
  }
  if (state == nullptr) return;

  // Any earlier VAO is deleted before a new one is generated, so a rebuild does not leave a stale
  // name behind.
  releaseVAO();
  gl.GenVertexArraysOES(1, &_vao);
  GL::bindVAO(_vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  const uint32_t flags = state->getVertexAttribsFlags();
  // Each set bit of the flags enables the attribute at that location; for example, flags 0b101
  // enable locations 0 and 2.
  for (GLuint location = 0; location < 32; ++location) {
    if ((flags & (1u << location)) != 0) gl.EnableVertexAttribArray(location);
  }
  // Attributes are applied while the VAO is bound, so their pointers into the vertex buffer are
  // recorded in it; the element buffer bound next becomes VAO state too.
  state->applyAttributes(false);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  // The VAO is unbound before the buffers are cleared, so the zero element-buffer binding does not
  // land in it.
  GL::bindVAO(0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::releaseVAO() {
  if (_vao == 0) return;
  gl.DeleteVertexArraysOES(1, &_vao);
  _vao = 0;
  GL::bindVAO(0);
}

void MeshCommand::preBatchDraw() {
  if (_material != nullptr) return;
  // The VAO is built on the first batch that wants one and then reused until the destructor
  // releases it; if none is built, the buffers are bound directly below.
  if (Configuration::getInstance()->supportsShareableVAO() && _vao == 0) buildVAO();
  if (_vao != 0) {
    GL::bindVAO(_vao);
    return;
  }
  gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  // Without a VAO, the attributes are set afresh for every batch.
  _glProgramState->applyAttributes(true);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
}

void MeshCommand::drawElements() const {
  gl.DrawElements(_primitive, static_cast<GLsizei>(_indexCount), _indexFormat, nullptr);
  Director* director = Director::getInstanceIfExists();
  Renderer* renderer = director != nullptr ? director->getRenderer() : nullptr;
  if (renderer == nullptr) return;
  // Counts are added only when a director and its renderer exist, and the vertex count added is
  // the index count.
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(static_cast<size_t>(_indexCount));
}

void MeshCommand::batchDraw() {
  if (_material != nullptr) {
    for (Pass* pass : _material->getTechnique()->getPasses()) {
      // Each pass binds its own state for the model-view matrix, so a material with n passes
      // issues n draw calls.
      pass->bind(_mv, true);
      drawElements();
      pass->unbind();
    }
    return;
  }
  // Only the program is applied here; the attributes were set once in preBatchDraw.
  _glProgramState->applyGLProgram(_mv);
  GL::bindTexture2D(_textureID);
  if (_stateBlock != nullptr) _stateBlock->bind();
  drawElements();
}

void MeshCommand::postBatchDraw() {
  if (_material != nullptr) return;
  if (_vao != 0) {
    GL::bindVAO(0);
  } else {
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  }
  // State-block settings made during batchDraw are restored once the buffers are released.
  RenderState::StateBlock::restore(0);
}

void MeshCommand::execute() {
  // execute binds both buffers itself, so it needs no preBatchDraw, and it calls the state's apply
  // where batchDraw calls applyGLProgram.
  gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  if (_material != nullptr) {
    for (Pass* pass : _material->getTechnique()->getPasses()) {
      pass->bind(_mv, true);
      drawElements();
      pass->unbind();
    }
  } else {
    _glProgramState->apply(_mv);
    GL::bindTexture2D(_textureID);
    if (_stateBlock != nullptr) _stateBlock->bind();
    drawElements();
  }
  // Both bindings are cleared afterwards, so later commands do not draw from this mesh's buffers.
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace kite
