#pragma once
// A draw of vertex data, indexed or not: a primitive type over a range.
#include "base/Ref.h"
#include "renderer/GLFunctions.h"

namespace kite {

class IndexBuffer;
class VertexData;

class Primitive : public Ref {
 public:
  // Retains both; the index buffer may be null.
  static Primitive* create(VertexData* vertexData, IndexBuffer* indexBuffer, GLenum type);

  // Binds the streams and draws count elements from start; then unbinds the
  // array and element buffers. Nothing without vertex data.
  void draw();

  void setStart(int start) { _start = start; }
  void setCount(int count) { _count = count; }
  int getStart() const { return _start; }
  int getCount() const { return _count; }
  GLenum getType() const { return _type; }
  VertexData* getVertexData() const { return _verts; }
  IndexBuffer* getIndexData() const { return _indices; }

 protected:
  Primitive() = default;
  ~Primitive() override;

  VertexData* _verts = nullptr;     // retained
  IndexBuffer* _indices = nullptr;  // retained, may be null
  int _start = 0;
  int _count = 0;
  GLenum _type = GL_POINTS;
};

}  // namespace kite
