/*
 * Gathers triangles that share one texture into client-side vectors and draws them with a single
 * indexed call. add appends vertices and rebased indices, and flushes first when the texture
 * changes or room runs out. flush binds the texture, points the GL attributes at the vectors,
 * draws, records statistics, and resets the counts while keeping the storage and the texture.
 */
#include "editor-support/rig/PolygonBatch.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "base/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace rig {

// Two floats, four colour bytes and two floats make 20 bytes with no padding, which is the stride
// flush gives GL.
static_assert(sizeof(PolygonVertex) == 20, "the vertex layout GL reads");

PolygonBatch* PolygonBatch::createWithCapacity(int capacity) {
  auto* batch = new (std::nothrow) PolygonBatch();
  if (batch && batch->initWithCapacity(capacity)) {
    batch->autorelease();
    return batch;
  }
  delete batch;
  return nullptr;
}

bool PolygonBatch::initWithCapacity(int capacity) {
  if (capacity <= 0) return false;
  // Capacity is clamped to what 16-bit indices reach; index room starts at three per vertex.
  _capacity = std::min(capacity, kMaxVertices);
  _vertices.resize(static_cast<size_t>(_capacity));
  _triangles.resize(static_cast<size_t>(_capacity) * 3);
  return true;
}

bool PolygonBatch::add(kite::Texture2D* texture, const float* vertices, const float* uvs, int verticesFloatCount,
                       const int* triangles, int triangleIndicesCount, const kite::Color4B& color) {
  const int addedVertices = verticesFloatCount / 2;
  if (addedVertices > kMaxVertices || addedVertices < 0 || triangleIndicesCount < 0) return false;
  if (texture != _texture || _capacity < _verticesCount + addedVertices ||
      static_cast<int>(_triangles.size()) < _trianglesCount + triangleIndicesCount) {
    // Flushing before _texture is replaced draws the held triangles with the texture they were
    // added under. Afterwards both counts are zero, so the growth below only has to fit this one
    // attachment.
    flush();
  }
  _texture = texture;
  // Only an attachment larger than an empty batch gets here; grow to fit it.
  if (_capacity < addedVertices) {
    _capacity = addedVertices;
    _vertices.resize(static_cast<size_t>(_capacity));
  }
  if (static_cast<int>(_triangles.size()) < triangleIndicesCount) {
    _triangles.resize(static_cast<size_t>(triangleIndicesCount));
  }

  uint16_t* outIndex = _triangles.data() + _trianglesCount;
  for (int i = 0; i < triangleIndicesCount; ++i) {
    // Indices are rebased past the vertices already held: with 4 vertices in the batch, an
    // attachment's index 2 becomes 6.
    outIndex[i] = static_cast<uint16_t>(triangles[i] + _verticesCount);
  }
  _trianglesCount += triangleIndicesCount;

  PolygonVertex* outVertex = _vertices.data() + _verticesCount;
  for (int i = 0; i < addedVertices; ++i) {
    outVertex[i] = PolygonVertex{vertices[i * 2], vertices[i * 2 + 1], color, uvs[i * 2], uvs[i * 2 + 1]};
  }
  _verticesCount += addedVertices;
  return true;
}

void PolygonBatch::flush() {
  if (_verticesCount == 0) return;
  using kite::GLProgram;
  using kite::gl;
  // A batch without a texture binds texture name 0.
  kite::GL::bindTexture2D(_texture ? _texture->getName() : 0);
  kite::GL::bindVAO(0);
  // Client-memory arrays: no buffer may be bound while GL reads them.
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  kite::GL::enableVertexAttribs(GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
  const GLsizei stride = sizeof(PolygonVertex);
  const PolygonVertex* first = _vertices.data();
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride, &first->x);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &first->color);
  gl.VertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride, &first->u);
  gl.DrawElements(GL_TRIANGLES, _trianglesCount, GL_UNSIGNED_SHORT, _triangles.data());

  // The renderer's statistics count one batch and the vertices drawn, and only when a renderer
  // exists.
  if (kite::Renderer* renderer = kite::Director::getInstance()->getRenderer()) {
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(static_cast<size_t>(_verticesCount));
  }
  // The vectors and _texture are kept, so the next add reuses the storage and compares against the
  // same texture.
  _verticesCount = 0;
  _trianglesCount = 0;
}

}  // namespace rig
