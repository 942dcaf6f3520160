/*
 * Builds one mesh part that points back at its owning vertex data without retaining it, and
 * retains its own index buffer, which the destructor releases again.
 */
#include "3d/MeshIndexData.h"

#include <new>

#include "3d/MeshVertexData.h"
#include "base/Macros.h"
#include "renderer/VertexIndexBuffer.h"

namespace kite {

MeshIndexData* MeshIndexData::create(const std::string& id, MeshVertexData* owner, IndexBuffer* indexBuffer,
                                     const AABB& box) {
  auto* part = new (std::nothrow) MeshIndexData();
  if (part == nullptr) return nullptr;
  part->_id = id;
  part->_vertexData = owner;
  part->_indexBuffer = indexBuffer;
  part->_aabb = box;
  // Null-tolerant, so a part without indices stores and later releases nothing.
  KT_SAFE_RETAIN(indexBuffer);
  part->autorelease();
  return part;
}

MeshIndexData::~MeshIndexData() { KT_SAFE_RELEASE(_indexBuffer); }

VertexBuffer* MeshIndexData::getVertexBuffer() const {
  return _vertexData != nullptr ? _vertexData->getVertexBuffer() : nullptr;
}

}  // namespace kite
