/*
 * Buffers get their full size at init with no data, and later writes go through BufferSubData
 * after the range is clamped to the buffer. When the process-wide shadow flag is on, the same
 * bytes are also copied into a memory mirror of the whole buffer. create returns an autoreleased
 * object, or null after deleting one whose init fails; each destructor deletes its GL buffer.
 */
#include "renderer/VertexIndexBuffer.h"

#include <cstring>
#include <new>

namespace kite {

namespace vertex_index_buffer_detail {

// Clamps [first, first + count) to [0, elements); false when nothing is left.
bool clampRange(int elements, int* first, int* count) {
  if (*first < 0) *first = 0;
  // Example: 10 elements, first 8, count 5 gives count 2; first 12 gives count -2 and a false
  // result.
  if (*first + *count > elements) *count = elements - *first;
  return *count > 0;
}

// Writes count elements of unit bytes from first on, and into the shadow
// copy when it is kept.
void upload(GLenum target, GLuint vbo, const void* data, int first, int count, int unit,
            std::vector<unsigned char>* shadowCopy) {
  gl.BindBuffer(target, vbo);
  // Offset and size are in bytes, widened before multiplying: unit 24, first 3, count 2 write 48
  // bytes at offset 72.
  gl.BufferSubData(target, static_cast<GLintptr>(first) * unit, static_cast<GLsizeiptr>(count) * unit, data);
  // The target is unbound afterwards, so no buffer stays bound after an update.
  gl.BindBuffer(target, 0);
  if (shadowCopy != nullptr) {
    std::memcpy(shadowCopy->data() + static_cast<size_t>(first) * unit, data, static_cast<size_t>(count) * unit);
  }
}

void deleteBuffer(GLuint vbo) {
  // Name 0 and names GL no longer knows as buffers are not passed to DeleteBuffers.
  if (vbo != 0 && gl.IsBuffer(vbo)) gl.DeleteBuffers(1, &vbo);
}

}  // namespace vertex_index_buffer_detail

// Both flags start off, so buffers keep no mirror unless it is enabled before they are created.
bool VertexBuffer::s_enableShadowCopy = false;
bool IndexBuffer::s_enableShadowCopy = false;

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber, GLenum usage) {
  auto* buffer = new (std::nothrow) VertexBuffer();
  if (buffer == nullptr) return nullptr;
  if (!buffer->init(sizePerVertex, vertexNumber, usage)) {
    delete buffer;
    return nullptr;
  }
  buffer->autorelease();
  return buffer;
}

bool VertexBuffer::init(int sizePerVertex, int vertexNumber, GLenum usage) {
  if (sizePerVertex <= 0 || vertexNumber <= 0) return false;
  _sizePerVertex = sizePerVertex;
  _vertexNumber = vertexNumber;
  _usage = usage;
  // The mirror is sized only when the flag is on here; a flag turned on later leaves it empty, and
  // updates then skip it.
  if (s_enableShadowCopy) _shadowCopy.resize(static_cast<size_t>(getSize()));

  gl.GenBuffers(1, &_vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, _vbo);
  // A null pointer allocates the storage without filling it.
  gl.BufferData(GL_ARRAY_BUFFER, getSize(), nullptr, _usage);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

VertexBuffer::~VertexBuffer() { vertex_index_buffer_detail::deleteBuffer(_vbo); }

bool VertexBuffer::updateVertices(const void* verts, int count, int firstVertex) {
  if (count <= 0 || verts == nullptr) return false;
  if (!vertex_index_buffer_detail::clampRange(_vertexNumber, &firstVertex, &count)) return false;
  // The size check keeps the memcpy inside a mirror made at init.
  const bool shadow = s_enableShadowCopy && _shadowCopy.size() == static_cast<size_t>(getSize());
  vertex_index_buffer_detail::upload(GL_ARRAY_BUFFER, _vbo, verts, firstVertex, count, _sizePerVertex,
                                     shadow ? &_shadowCopy : nullptr);
  return true;
}

IndexBuffer* IndexBuffer::create(IndexType type, int number, GLenum usage) {
  auto* buffer = new (std::nothrow) IndexBuffer();
  if (buffer == nullptr) return nullptr;
  if (!buffer->init(type, number, usage)) {
    delete buffer;
    return nullptr;
  }
  buffer->autorelease();
  return buffer;
}

bool IndexBuffer::init(IndexType type, int number, GLenum usage) {
  // The size per index follows the type: 2 bytes for 16-bit indices, 4 for 32-bit.
  if (number <= 0) return false;
  _type = type;
  _indexNumber = number;
  _usage = usage;
  if (s_enableShadowCopy) _shadowCopy.resize(static_cast<size_t>(getSize()));

  gl.GenBuffers(1, &_vbo);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, getSize(), nullptr, _usage);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  return true;
}

IndexBuffer::~IndexBuffer() { vertex_index_buffer_detail::deleteBuffer(_vbo); }

bool IndexBuffer::updateIndices(const void* indices, int count, int startIndex) {
  if (count <= 0 || indices == nullptr) return false;
  if (!vertex_index_buffer_detail::clampRange(_indexNumber, &startIndex, &count)) return false;
  // Same mirror check as for vertices.
  const bool shadow = s_enableShadowCopy && _shadowCopy.size() == static_cast<size_t>(getSize());
  vertex_index_buffer_detail::upload(GL_ELEMENT_ARRAY_BUFFER, _vbo, indices, startIndex, count,
                                     getSizePerIndex(), shadow ? &_shadowCopy : nullptr);
  return true;
}

}  // namespace kite
