/*
 * Holds retained vertex data and an optional index buffer, and draws the range set by setStart and
 * setCount. The draw is indexed when an index buffer is present and plain when it is not.
 */
#include "renderer/Primitive.h"

#include <new>

#include "base/Macros.h"
#include "renderer/VertexIndexBuffer.h"
#include "renderer/VertexIndexData.h"

namespace kite {

Primitive* Primitive::create(VertexData* vertexData, IndexBuffer* indexBuffer, GLenum type) {
  auto* primitive = new (std::nothrow) Primitive();
  if (primitive == nullptr) return nullptr;
  primitive->_verts = vertexData;
  KT_SAFE_RETAIN(vertexData);
  primitive->_indices = indexBuffer;
  KT_SAFE_RETAIN(indexBuffer);
  primitive->_type = type;
  primitive->autorelease();
  return primitive;
}

Primitive::~Primitive() {
  KT_SAFE_RELEASE(_verts);
  KT_SAFE_RELEASE(_indices);
}

void Primitive::draw() {
  if (_verts == nullptr) return;
  _verts->use();
  if (_indices != nullptr) {
    const GLenum indexType =
        _indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_SHORT_16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
    // The start counts indices but the offset counts bytes: a start of 6 with 16-bit indices
    // begins at byte 12 of the element buffer.
    const intptr_t offset = static_cast<intptr_t>(_start) * _indices->getSizePerIndex();
    gl.DrawElements(_type, _count, indexType, reinterpret_cast<GLvoid*>(offset));
  } else {
    gl.DrawArrays(_type, _start, _count);
  }
  // Both buffers are unbound, so later draws start with neither one bound.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace kite
