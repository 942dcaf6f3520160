#pragma once
// A mesh's vertex storage: one interleaved vertex buffer, its attribute
// streams and the parts (index data) drawn from it.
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
  // Vertex data over the buffer (which may be null) with one stream per
  // attribute, in attribute order; parts are added afterwards.
  static MeshVertexData* create(VertexBuffer* vertexBuffer, const std::vector<MeshVertexAttrib>& attributes);

  // The first part whose id is exactly the one given, or null.
  MeshIndexData* findIndexDataById(const std::string& id) const;
  bool hasAttribute(int attrib) const;
  void addIndexData(MeshIndexData* part);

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
