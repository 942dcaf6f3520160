#include "particle3d/script/PSParticle3DEntityRender.h"

#include <algorithm>

#include "base/Director.h"
#include "base/Node.h"
#include "math/Mat4.h"
#include "particle3d/ParticleSystem3D.h"
#include "renderer/Camera.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

PSParticle3DEntityRender::PSParticle3DEntityRender() {
  _ownStateBlock = RenderState::StateBlock::create();
  _ownStateBlock->retain();
  _ownStateBlock->setCullFace(false);
  _ownStateBlock->setCullFaceSide(GL_BACK);
  _ownStateBlock->setDepthTest(false);
  _ownStateBlock->setDepthWrite(false);
  _ownStateBlock->setBlend(true);
}

PSParticle3DEntityRender::~PSParticle3DEntityRender() {
  delete _meshCommand;
  _ownStateBlock->release();
  if (_programState != nullptr) _programState->release();
  if (_vertexBuffer != nullptr) _vertexBuffer->release();
  if (_indexBuffer != nullptr) _indexBuffer->release();
}

bool PSParticle3DEntityRender::setUpDrawing(const std::string& textureFile) {
  GLProgramCache* programs = GLProgramCache::getInstance();
  GLProgram* program = programs->getGLProgram("Shader3DParticleColor");
  if (!textureFile.empty()) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFile);
    if (texture != nullptr) {
      _texture = texture;
      _textureFile = textureFile;
      program = programs->getGLProgram("Shader3DParticleTexture");
    }
  }
  if (program != nullptr) {
    _programState = GLProgramState::create(program);
    if (_programState != nullptr) {
      _programState->retain();
      const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
      _programState->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, stride,
                                            reinterpret_cast<GLvoid*>(offsetof(ParticleVertex, position)));
      _programState->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, stride,
                                            reinterpret_cast<GLvoid*>(offsetof(ParticleVertex, texCoord)));
      _programState->setVertexAttribPointer("a_color", 4, GL_FLOAT, GL_FALSE, stride,
                                            reinterpret_cast<GLvoid*>(offsetof(ParticleVertex, colour)));
    }
  }
  _meshCommand = new MeshCommand();
  _meshCommand->setTransparent(true);
  _meshCommand->setSkipBatching(true);
  _ownStateBlock->setDepthTest(_depthTest);
  _ownStateBlock->setDepthWrite(_depthWrite);
  _ownStateBlock->setCullFaceSide(GL_BACK);
  _ownStateBlock->setCullFace(true);
  return true;
}

size_t PSParticle3DEntityRender::slotsThatFit(size_t quota, size_t verticesPerSlot, size_t indicesPerSlot) {
  // Vertex numbers run to 65,535; the index position is counted in 16 bits.
  const size_t vertexLimit = verticesPerSlot == 0 ? quota : 65536 / verticesPerSlot;
  const size_t indexLimit = indicesPerSlot == 0 ? quota : 65535 / indicesPerSlot;
  return std::min({quota, vertexLimit, indexLimit});
}

bool PSParticle3DEntityRender::ensureBuffers(size_t quota, size_t verticesPerSlot, size_t indicesPerSlot) {
  if (_vertexBuffer == nullptr && _indexBuffer == nullptr) {
    _slotCount = slotsThatFit(quota, verticesPerSlot, indicesPerSlot);
    _vertices.assign(_slotCount * verticesPerSlot, ParticleVertex());
    _indices.assign(_slotCount * indicesPerSlot, 0);
    buildSlots();
  }
  const size_t vertexCount = _slotCount * verticesPerSlot;
  const size_t indexCount = _slotCount * indicesPerSlot;
  if (vertexCount == 0 || indexCount == 0) return false;
  if (_vertexBuffer == nullptr) {
    _vertexBuffer = VertexBuffer::create(sizeof(ParticleVertex), static_cast<int>(vertexCount), GL_STATIC_DRAW);
    if (_vertexBuffer != nullptr) _vertexBuffer->retain();
  }
  if (_indexBuffer == nullptr) {
    _indexBuffer =
        IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, static_cast<int>(indexCount), GL_STATIC_DRAW);
    if (_indexBuffer != nullptr) _indexBuffer->retain();
  }
  return _vertexBuffer != nullptr && _indexBuffer != nullptr;
}

Vec3 PSParticle3DEntityRender::viewAxis() {
  const Camera* camera = Camera::getVisitingCamera();
  if (camera == nullptr) return Vec3(0.0f, 0.0f, 1.0f);
  const Mat4 world = camera->getNodeToWorldTransform();
  return Vec3(world.m[8], world.m[9], world.m[10]);
}

void PSParticle3DEntityRender::submit(Renderer* renderer, const Mat4& transform, const ParticleSystem3D* system,
                                      size_t vertexCount, size_t indexCount) {
  if (vertexCount == 0 || indexCount == 0 || _programState == nullptr || renderer == nullptr) return;
  _vertexBuffer->updateVertices(_vertices.data(), static_cast<int>(vertexCount), 0);
  _indexBuffer->updateIndices(_indices.data(), static_cast<int>(indexCount), 0);
  _ownStateBlock->setBlendFunc(system->getBlendFunc());
  // The material's depth settings arrive after set-up; follow them.
  _ownStateBlock->setDepthTest(_depthTest);
  _ownStateBlock->setDepthWrite(_depthWrite);
  const GLuint textureName = _texture != nullptr ? _texture->getName() : 0;
  _meshCommand->init(0.0f, textureName, _programState, _ownStateBlock, _vertexBuffer->getVBO(), _indexBuffer->getVBO(),
                     GL_TRIANGLES, GL_UNSIGNED_SHORT, static_cast<ssize_t>(indexCount), transform,
                     Node::FLAGS_RENDER_AS_3D);
  _meshCommand->setTransparent(true);
  _meshCommand->setSkipBatching(true);
  _programState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  renderer->addCommand(_meshCommand);
}

}  // namespace kite
