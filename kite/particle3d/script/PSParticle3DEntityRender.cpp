/*
 * Base for renderers that pack each live particle into fixed-size slots of a vertex list and a
 * 16-bit index list. Subclasses give the slot sizes and build the index pattern. ensureBuffers
 * sizes the lists and driver buffers once, either from buildInLoad within a load's allowance or
 * lazily at draw. The subclass writes vertices, and submit uploads that prefix and queues one mesh
 * command.
 */
#include "particle3d/script/PSParticle3DEntityRender.h"

#include <algorithm>

#include "base/LoadAllowance.h"
#include "math/Mat4.h"
#include "particle3d/ParticleSystem3D.h"
#include "particle3d/script/PSParticleDrawing.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

// The state block exists from construction on, so the destructor releases it without a null check.
PSParticle3DEntityRender::PSParticle3DEntityRender() { _ownStateBlock = createDefaultStateBlock(); }

PSParticle3DEntityRender::~PSParticle3DEntityRender() {
  delete _meshCommand;
  _ownStateBlock->release();
  if (_programState != nullptr) _programState->release();
  if (_vertexBuffer != nullptr) _vertexBuffer->release();
  if (_indexBuffer != nullptr) _indexBuffer->release();
}

// The texture and its file are stored only when the texture loads, so a failed load leaves the
// file name empty. The result is always true.
bool PSParticle3DEntityRender::setUpDrawing(const std::string& textureFile) {
  Texture2D* texture = nullptr;
  _programState = PSParticleDrawing::createProgramState(textureFile, &texture);
  if (texture != nullptr) {
    _texture = texture;
    _textureFile = textureFile;
  }
  _meshCommand = PSParticleDrawing::createMeshCommand();
  _ownStateBlock->setDepthTest(_depthTest);
  _ownStateBlock->setDepthWrite(_depthWrite);
  // Back-face culling is fixed here; only blending and depth are refreshed per frame.
  _ownStateBlock->setCullFaceSide(GL_BACK);
  _ownStateBlock->setCullFace(true);
  return true;
}

size_t PSParticle3DEntityRender::slotsThatFit(size_t quota, size_t verticesPerSlot, size_t indicesPerSlot) {
  // Vertex numbers run to 65,535; the index position is counted in 16 bits.
  const size_t vertexLimit = verticesPerSlot == 0 ? quota : 65536 / verticesPerSlot;
  // With 8 vertices and 36 indices per slot, the limits are 8192 and 1820. A quota of 5000
  // therefore becomes 1820 slots, using 65520 index positions.
  const size_t indexLimit = indicesPerSlot == 0 ? quota : 65535 / indicesPerSlot;
  return std::min({quota, vertexLimit, indexLimit});
}

bool PSParticle3DEntityRender::ensureBuffers(size_t quota) {
  const size_t verticesPerSlot = this->verticesPerSlot();
  const size_t indicesPerSlot = this->indicesPerSlot();
  // The lists are sized only while both buffers are missing. A buffer that failed to create is
  // retried on later calls with the same slot count.
  if (_vertexBuffer == nullptr && _indexBuffer == nullptr) {
    _slotCount = slotsThatFit(quota, verticesPerSlot, indicesPerSlot);
    _vertices.assign(_slotCount * verticesPerSlot, ParticleVertex());
    _indices.assign(_slotCount * indicesPerSlot, 0);
    buildSlots();
  }
  const size_t vertexCount = _slotCount * verticesPerSlot;
  const size_t indexCount = _slotCount * indicesPerSlot;
  // A quota of 0 leaves both lists empty and makes the renderer unable to draw.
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

// Mirrors ensureBuffers' sizing without allocating. For a box with quota 1000 it gives 1000 × (8
// vertices + 36 two-byte indices), plus any template bytes.
uint64_t PSParticle3DEntityRender::bufferBytesFor(size_t quota) const {
  const uint64_t slots = slotsThatFit(quota, verticesPerSlot(), indicesPerSlot());
  // With no slots, nothing would be built, so the renderer asks for no allowance.
  if (slots == 0) return 0;
  return slots * (verticesPerSlot() * sizeof(ParticleVertex) + indicesPerSlot() * sizeof(uint16_t)) +
         templateBytes();
}

bool PSParticle3DEntityRender::buildInLoad(const std::vector<PSParticle3DEntityRender*>& renders) {
  // Every renderer together, before any is built: a load of many clones
  // is refused at once, not after building what fits.
  uint64_t bytes = 0;
  // Only renderers that still need buffers and have a system count toward the request, so
  // renderers already built are not charged again.
  for (PSParticle3DEntityRender* render : renders) {
    if (render->_particleSystem == nullptr || render->_vertexBuffer != nullptr || render->_indexBuffer != nullptr)
      continue;
    bytes += render->bufferBytesFor(render->_particleSystem->getParticleQuota());
  }
  // An empty total draws nothing from the allowance and cannot refuse.
  if (bytes > 0 && !LoadAllowance::drawRendered(LoadAllowance::Kind::BUFFER_BYTES, bytes)) return false;
  for (PSParticle3DEntityRender* render : renders) {
    if (render->_particleSystem == nullptr) continue;
    const size_t quota = render->_particleSystem->getParticleQuota();
    // ensureBuffers only adds what is missing, so calling it for already-built renderers is
    // harmless.
    if (render->bufferBytesFor(quota) > 0) render->ensureBuffers(quota);
  }
  // The result also reflects a refusal recorded earlier in the same load.
  return !LoadAllowance::refused();
}

// Takes the third column of the visited camera's world matrix, the camera's local z direction, as
// the axis textures turn about.
Vec3 PSParticle3DEntityRender::viewAxis() {
  const Mat4 world = PSParticleDrawing::visitingCameraTransform();
  return Vec3(world.m[8], world.m[9], world.m[10]);
}

void PSParticle3DEntityRender::submit(Renderer* renderer, const Mat4& transform, const ParticleSystem3D* system,
                                      size_t vertexCount, size_t indexCount) {
  // Zero counts, or no program, return before any upload or queue, so nothing is drawn that frame.
  if (vertexCount == 0 || indexCount == 0 || _programState == nullptr || renderer == nullptr) return;
  _vertexBuffer->updateVertices(_vertices.data(), static_cast<int>(vertexCount), 0);
  _indexBuffer->updateIndices(_indices.data(), static_cast<int>(indexCount), 0);
  // Blending follows the system each frame, since the system's blend function can change after
  // set-up.
  _ownStateBlock->setBlendFunc(system->getBlendFunc());
  // The material's depth settings arrive after set-up; follow them.
  _ownStateBlock->setDepthTest(_depthTest);
  _ownStateBlock->setDepthWrite(_depthWrite);
  PSParticleDrawing::queueMesh(renderer, _meshCommand, _texture, _programState, _ownStateBlock, _vertexBuffer,
                               _indexBuffer, indexCount, transform);
}

}  // namespace kite
