#include "3d/MeshVertexData.h"

#include <new>

#include "3d/MeshIndexData.h"
#include "base/Macros.h"
#include "renderer/VertexIndexBuffer.h"
#include "renderer/VertexIndexData.h"

namespace kite {

MeshVertexData* MeshVertexData::create(VertexBuffer* vertexBuffer, const std::vector<MeshVertexAttrib>& attributes) {
  auto* data = new (std::nothrow) MeshVertexData();
  if (data == nullptr) return nullptr;
  data->_vertexBuffer = vertexBuffer;
  KT_SAFE_RETAIN(vertexBuffer);
  data->_vertexData = VertexData::create();
  KT_SAFE_RETAIN(data->_vertexData);

  int offset = 0;
  for (const MeshVertexAttrib& attrib : attributes) {
    VertexStreamLayout stream;
    stream.normalize = false;
    stream.offset = offset;
    stream.semantic = attrib.vertexAttrib;
    stream.type = static_cast<int>(attrib.type);
    stream.size = attrib.size;
    if (data->_vertexData != nullptr) data->_vertexData->setStream(vertexBuffer, stream);
    offset += attrib.attribSizeBytes;
  }
  data->_attribs = attributes;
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
    if (part->getId() == id) return part;
  }
  return nullptr;
}

bool MeshVertexData::hasAttribute(int attrib) const {
  for (const MeshVertexAttrib& entry : _attribs) {
    if (entry.vertexAttrib == attrib) return true;
  }
  return false;
}

void MeshVertexData::addIndexData(MeshIndexData* part) { _indices.pushBack(part); }

}  // namespace kite
