#pragma once
// GL buffer objects of vertices and of indices, each owning one buffer, with
// updates clamped to the buffer's size.
#include <vector>

#include "base/Ref.h"
#include "renderer/GLFunctions.h"

namespace kite {

class VertexBuffer : public Ref {
 public:
  // Null when either size is 0.
  static VertexBuffer* create(int sizePerVertex, int vertexNumber, GLenum usage = GL_STATIC_DRAW);

  // Process-wide: when on, updates are also kept in a copy in memory.
  static void enableShadowCopy(bool enabled) { s_enableShadowCopy = enabled; }
  static bool isShadowCopyEnabled() { return s_enableShadowCopy; }

  // Writes count vertices from firstVertex on, cut to the buffer's end; false
  // for empty input or when nothing of the range lies in the buffer.
  bool updateVertices(const void* verts, int count, int firstVertex);

  int getSizePerVertex() const { return _sizePerVertex; }
  int getVertexNumber() const { return _vertexNumber; }
  int getSize() const { return _sizePerVertex * _vertexNumber; }
  GLuint getVBO() const { return _vbo; }
  const std::vector<unsigned char>& getShadowCopy() const { return _shadowCopy; }

 protected:
  VertexBuffer() = default;
  ~VertexBuffer() override;
  bool init(int sizePerVertex, int vertexNumber, GLenum usage);

  GLuint _vbo = 0;
  int _sizePerVertex = 0;
  int _vertexNumber = 0;
  std::vector<unsigned char> _shadowCopy;
  GLenum _usage = GL_STATIC_DRAW;

  static bool s_enableShadowCopy;
};

class IndexBuffer : public Ref {
 public:
  enum class IndexType {
    INDEX_TYPE_SHORT_16 = 0,
    INDEX_TYPE_UINT_32 = 1,
  };

  // Null for a count below 1.
  static IndexBuffer* create(IndexType type, int number, GLenum usage = GL_STATIC_DRAW);

  static void enableShadowCopy(bool enabled) { s_enableShadowCopy = enabled; }
  static bool isShadowCopyEnabled() { return s_enableShadowCopy; }

  // As VertexBuffer::updateVertices, in indices.
  bool updateIndices(const void* indices, int count, int startIndex);

  IndexType getType() const { return _type; }
  int getSizePerIndex() const { return _type == IndexType::INDEX_TYPE_UINT_32 ? 4 : 2; }
  int getIndexNumber() const { return _indexNumber; }
  int getSize() const { return getSizePerIndex() * _indexNumber; }
  GLuint getVBO() const { return _vbo; }
  const std::vector<unsigned char>& getShadowCopy() const { return _shadowCopy; }

 protected:
  IndexBuffer() = default;
  ~IndexBuffer() override;
  bool init(IndexType type, int number, GLenum usage);

  GLuint _vbo = 0;
  IndexType _type = IndexType::INDEX_TYPE_SHORT_16;
  int _indexNumber = 0;
  std::vector<unsigned char> _shadowCopy;
  GLenum _usage = GL_STATIC_DRAW;

  static bool s_enableShadowCopy;
};

}  // namespace kite
