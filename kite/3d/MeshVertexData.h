#pragma once
// A mesh's geometry on the GPU: one interleaved vertex buffer, its attribute
// streams and the parts (index data) drawn from it. Shared by every sprite
// of the same model, so never changed once built.
#include <string>
#include <vector>

#include "3d/Bundle3DData.h"
#include "base/Ref.h"
#include "base/Vector.h"

namespace kite {

class MeshIndexData;
class VertexBuffer;
class VertexData;

class MeshVertexData : public Ref {
 public:
  // Uploads the record's vertices and one 16-bit index buffer per index
  // list; a list without indices keeps its part, without a buffer.
  static MeshVertexData* create(const MeshData& meshData);

  // The first part whose id is exactly the one given, or null.
  MeshIndexData* findIndexDataById(const std::string& id) const;
  bool hasAttribute(int attrib) const;

  // Null when the mesh has no vertices.
  VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
  VertexData* getVertexData() const { return _vertexData; }
  const Vector<MeshIndexData*>& getIndexData() const { return _indices; }
  const std::vector<MeshVertexAttrib>& getAttributes() const { return _attribs; }

 protected:
  MeshVertexData() = default;
  ~MeshVertexData() override;

  VertexData* _vertexData = nullptr;      // retained
  VertexBuffer* _vertexBuffer = nullptr;  // retained
  Vector<MeshIndexData*> _indices;
  std::vector<MeshVertexAttrib> _attribs;
};

}  // namespace kite
