#pragma once
// One part of a mesh: 16-bit triangle indices into its owner's vertices,
// with the part's id and its box in model space.
#include <string>

#include "3d/AABB.h"
#include "base/Ref.h"
#include "renderer/GLFunctions.h"

namespace kite {

class IndexBuffer;
class MeshVertexData;
class VertexBuffer;

class MeshIndexData : public Ref {
 public:
  // The owner is not retained: it retains its parts. The index buffer may be
  // null for a part without indices, which draws nothing.
  static MeshIndexData* create(const std::string& id, MeshVertexData* owner, IndexBuffer* indexBuffer,
                               const AABB& box);

  // The owner's vertex buffer.
  VertexBuffer* getVertexBuffer() const;
  IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
  MeshVertexData* getMeshVertexData() const { return _vertexData; }
  const AABB& getAABB() const { return _aabb; }
  const std::string& getId() const { return _id; }
  GLenum getPrimitiveType() const { return _primitiveType; }

 protected:
  MeshIndexData() = default;
  ~MeshIndexData() override;

  IndexBuffer* _indexBuffer = nullptr;     // retained
  MeshVertexData* _vertexData = nullptr;  // the owner, not retained
  AABB _aabb;
  std::string _id;
  GLenum _primitiveType = GL_TRIANGLES;
};

}  // namespace kite
