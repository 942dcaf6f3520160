#pragma once
// One part of a mesh: 16-bit triangle indices into its owner's vertices.
#include <string>

#include "base/Ref.h"
#include "renderer/GLFunctions.h"

namespace kite {

class IndexBuffer;
class MeshVertexData;
class VertexBuffer;

class MeshIndexData : public Ref {
 public:
  // The owner is not retained: it retains its parts.
  static MeshIndexData* create(const std::string& id, MeshVertexData* owner, IndexBuffer* indexBuffer);

  // The owner's vertex buffer.
  VertexBuffer* getVertexBuffer() const;
  IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
  MeshVertexData* getMeshVertexData() const { return _vertexData; }
  const std::string& getId() const { return _id; }
  GLenum getPrimitiveType() const { return _primitiveType; }

 protected:
  MeshIndexData() = default;
  ~MeshIndexData() override;

  IndexBuffer* _indexBuffer = nullptr;     // retained
  MeshVertexData* _vertexData = nullptr;  // the owner, not retained
  std::string _id;
  GLenum _primitiveType = GL_TRIANGLES;
};

}  // namespace kite
