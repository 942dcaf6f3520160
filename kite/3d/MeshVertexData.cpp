/*
 * Turns a loaded mesh record into GPU buffers: one vertex buffer with one stream per attribute,
 * and one index data part per index list, each pointing back at this object as its owner.
 */
#include "3d/MeshVertexData.h"

#include <new>

#include "3d/Bundle3D.h"
#include "3d/MeshIndexData.h"
#include "base/Macros.h"
#include "renderer/VertexIndexBuffer.h"
#include "renderer/VertexIndexData.h"

namespace kite {

MeshVertexData* MeshVertexData::create(const MeshData& meshData) {
  auto* data = new (std::nothrow) MeshVertexData();
  if (data == nullptr) return nullptr;
  const int stride = meshData.getStrideBytes();
  const int floatsPerVertex = stride / 4;
  // Stride in bytes over 4-byte floats: a 32-byte stride is 8 floats, so 800 floats make 100
  // vertices.
  const int vertexCount = floatsPerVertex > 0 ? static_cast<int>(meshData.vertices.size() / floatsPerVertex) : 0;
  data->_vertexBuffer = VertexBuffer::create(stride, vertexCount, GL_STATIC_DRAW);
  KT_SAFE_RETAIN(data->_vertexBuffer);
  data->_vertexData = VertexData::create();
  KT_SAFE_RETAIN(data->_vertexData);

  int offset = 0;
  for (const MeshVertexAttrib& attrib : meshData.attributes) {
    VertexStreamLayout stream;
    stream.normalize = false;
    // Streams are packed back to back in attribute order: sizes of 12, 12 and 8 bytes give offsets
    // 0, 12 and 24.
    stream.offset = offset;
    stream.semantic = attrib.vertexAttrib;
    stream.type = static_cast<int>(attrib.type);
    stream.size = attrib.size;
    if (data->_vertexData != nullptr) data->_vertexData->setStream(data->_vertexBuffer, stream);
    offset += attrib.attribSizeBytes;
  }
  data->_attribs = meshData.attributes;

  if (data->_vertexBuffer != nullptr) {
    data->_vertexBuffer->updateVertices(meshData.vertices.data(),
                                        static_cast<int>(meshData.vertices.size() * sizeof(float) / stride), 0);
  }

  // Stored boxes are used only when there is exactly one per index list; otherwise every part's
  // box is computed from its indices.
  const bool boxesStored = meshData.partBoxes.size() == meshData.indexLists.size();
  for (size_t i = 0; i < meshData.indexLists.size(); ++i) {
    const MeshData::IndexArray& indices = meshData.indexLists[i];
    // The index buffer refuses an empty list: such a part has none.
    IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16,
                                                   static_cast<int>(indices.size()), GL_STATIC_DRAW);
    if (indexBuffer != nullptr) indexBuffer->updateIndices(indices.data(), static_cast<int>(indices.size()), 0);
    // A part past the end of the id list gets an empty id.
    const std::string id = i < meshData.partIds.size() ? meshData.partIds[i] : std::string();
    const AABB box = boxesStored ? meshData.partBoxes[i] : Bundle3D::computePartBox(meshData, stride, indices);
    MeshIndexData* part = MeshIndexData::create(id, data, indexBuffer, box);
    // A part that fails to build is left out, so the parts after it move down one place in the
    // list.
    if (part != nullptr) data->_indices.pushBack(part);
  }
  data->autorelease();
  return data;
}

MeshVertexData::~MeshVertexData() {
  KT_SAFE_RELEASE(_vertexData);
  KT_SAFE_RELEASE(_vertexBuffer);
  _indices.clear();
}

MeshIndexData* MeshVertexData::findIndexDataById(const std::string& id) const {
  for (MeshIndexData* part : _indices) {
    // Linear search in list order, so with duplicate ids the earlier part wins.
    if (part->getId() == id) return part;
  }
  return nullptr;
}

bool MeshVertexData::hasAttribute(int attrib) const {
  // Linear scan over the attribute list copied from the record.
  for (const MeshVertexAttrib& entry : _attribs) {
    if (entry.vertexAttrib == attrib) return true;
  }
  return false;
}

}  // namespace kite
