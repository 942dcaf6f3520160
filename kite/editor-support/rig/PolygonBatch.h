#pragma once
// Collects textured triangles of one texture in client memory and draws them
// with one glDrawElements. The skeleton renderer adds every attachment here;
// a change of texture, or a full batch, draws what is held first.
#include <cstdint>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace kite {
class Texture2D;
}

namespace rig {

// 20 bytes, as handed to GL: position (attribute 0), colour bytes normalised
// (attribute 1), texture coordinates (attribute 2).
struct PolygonVertex {
  float x, y;
  kite::Color4B color;
  float u, v;
};

class PolygonBatch : public kite::Ref {
 public:
  // The most vertices one batch can address with 16-bit indices.
  static constexpr int kMaxVertices = 65536;

  // Room for capacity vertices and three times as many indices; autoreleased.
  static PolygonBatch* createWithCapacity(int capacity);

  // Appends one attachment: verticesFloatCount / 2 positions and as many
  // texture coordinates, triangleIndicesCount indices into them, one colour
  // for all. An attachment too large for the batch grows it; one beyond what
  // 16-bit indices reach is refused (false) and nothing is added.
  bool add(kite::Texture2D* texture, const float* vertices, const float* uvs, int verticesFloatCount,
           const int* triangles, int triangleIndicesCount, const kite::Color4B& color);
  // Draws what is held (nothing when empty) and empties the batch.
  void flush();

  int getCapacity() const { return _capacity; }
  int getVerticesCount() const { return _verticesCount; }
  // Indices held, three per triangle.
  int getTrianglesCount() const { return _trianglesCount; }
  const PolygonVertex* getVertices() const { return _vertices.data(); }
  const uint16_t* getTriangles() const { return _triangles.data(); }

 private:
  PolygonBatch() = default;
  bool initWithCapacity(int capacity);

  int _capacity = 0;
  std::vector<PolygonVertex> _vertices;
  int _verticesCount = 0;
  std::vector<uint16_t> _triangles;
  int _trianglesCount = 0;
  // Not retained: the atlas page holds it while the skeleton is drawn.
  kite::Texture2D* _texture = nullptr;
};

}  // namespace rig
