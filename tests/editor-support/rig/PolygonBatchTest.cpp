// The polygon batch: what add writes, when it draws what it holds first, and
// attachments larger than the batch.
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/rig/PolygonBatch.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace polygon_batch_test {

using kite::Color4B;
using kite_test::GLCall;
using kite_test::GLCallRecorder;
using rig::PolygonBatch;

// Fixture over the GL draw test base that owns two distinct textures, so a case can switch texture
// between adds. The base's SetUp runs before the textures are made and its TearDown after they are
// released.
class PolygonBatchTest : public kite_test::GLDrawTest {
 protected:
  void SetUp() override {
    GLDrawTest::SetUp();
    first = new kite::Texture2D();
    second = new kite::Texture2D();
  }
  void TearDown() override {
    first->release();
    second->release();
    GLDrawTest::TearDown();
  }

  // A fan of n vertices along a line: (n - 2) triangles, listed repeat times.
  struct Shape {
    std::vector<float> vertices, uvs;
    std::vector<int> triangles;
    // Vertex i sits at (i, 10i) with texture coordinates (i / 100, 1 - i / 100). Shape(4), for
    // example, gives (0, 0), (1, 10), (2, 20), (3, 30) and the indices 0 1 2, 0 2 3. The repeat
    // count copies the whole index list, so Shape(3, 7) holds 3 vertices but 21 indices.
    explicit Shape(int n, int repeat = 1) {
      for (int i = 0; i < n; ++i) {
        vertices.insert(vertices.end(), {float(i), float(i * 10)});
        uvs.insert(uvs.end(), {i / 100.0f, 1 - i / 100.0f});
      }
      for (int r = 0; r < repeat; ++r) {
        for (int i = 1; i + 1 < n; ++i) triangles.insert(triangles.end(), {0, i, i + 1});
      }
    }
  };

  // The count passed for the vertices is the number of floats, two per vertex; adding 6 and then 8
  // floats leaves the batch reporting 7 vertices. The result is the batch's own answer, which is
  // false when it refuses the shape.
  bool add(PolygonBatch* batch, kite::Texture2D* texture, const Shape& shape, Color4B colour = Color4B::WHITE) {
    return batch->add(texture, shape.vertices.data(), shape.uvs.data(), static_cast<int>(shape.vertices.size()),
                      shape.triangles.data(), static_cast<int>(shape.triangles.size()), colour);
  }

  kite::Texture2D* first = nullptr;
  kite::Texture2D* second = nullptr;
};

// The quad's own indices 0 1 2, 0 2 3 come out as 3 4 5, 3 5 6 because the triangle's 3 vertices
// are already held. Batch vertex 4 is the quad's vertex 1, so it sits at (1, 10) with coordinates
// (0.01, 0.99), and it carries the quad's colour while vertex 0 keeps the triangle's.
TEST_F(PolygonBatchTest, AddsVerticesWithOneColourAndOffsetsIndices) {
  PolygonBatch* batch = PolygonBatch::createWithCapacity(10);
  ASSERT_NE(batch, nullptr);
  const Shape triangle(3), quad(4);
  add(batch, first, triangle, Color4B(1, 2, 3, 4));
  add(batch, first, quad, Color4B(5, 6, 7, 8));
  ASSERT_EQ(batch->getVerticesCount(), 7);
  // The triangles count is a count of indices: one triangle plus two give 3 + 6 = 9.
  ASSERT_EQ(batch->getTrianglesCount(), 3 + 6);

  const std::vector<uint16_t> expected = {0, 1, 2, 3, 4, 5, 3, 5, 6};
  EXPECT_EQ(std::vector<uint16_t>(batch->getTriangles(), batch->getTriangles() + 9), expected);
  const rig::PolygonVertex& v = batch->getVertices()[4];  // the quad's second vertex
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 10.0f);
  EXPECT_EQ(v.color, Color4B(5, 6, 7, 8));
  EXPECT_FLOAT_EQ(v.u, 0.01f);
  EXPECT_FLOAT_EQ(v.v, 0.99f);
  EXPECT_EQ(batch->getVertices()[0].color, Color4B(1, 2, 3, 4));
}

// Each case fills a fresh batch with a first shape and records GL calls only around the second
// add, so drawsOnAdd counts just the draws that this add triggers.
TEST_F(PolygonBatchTest, DrawsWhatItHoldsBeforeATextureChangeOrOverflow) {
  struct Case {
    const char* name;
    int capacity;
    int firstVertices;
    bool otherTexture;
    int secondVertices;
    int secondRepeat;
    int drawsOnAdd;
  };
  // The cases rely on a batch holding up to capacity vertices and three indices per vertex of
  // capacity. With capacity 7, 3 + 4 vertices fit exactly; with capacity 6 they do not.
  const Case cases[] = {
      {"same texture, room left", 10, 3, false, 4, 1, 0},
      {"texture changes", 10, 3, true, 4, 1, 1},
      {"exactly full", 7, 3, false, 4, 1, 0},
      {"vertices overflow", 6, 3, false, 4, 1, 1},
      // 6 vertices fit 7, but 3 + 21 indices do not fit 21.
      {"indices overflow", 7, 3, false, 3, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PolygonBatch* batch = PolygonBatch::createWithCapacity(c.capacity);
    add(batch, first, Shape(c.firstVertices));
    GLCallRecorder recorder;
    add(batch, c.otherTexture ? second : first, Shape(c.secondVertices, c.secondRepeat));
    EXPECT_EQ(recorder.count(GLCall::DrawElements), c.drawsOnAdd);
    // When the add drew, the first shape has already gone to the GPU and only the second one is
    // held.
    const int held = c.drawsOnAdd ? c.secondVertices : c.firstVertices + c.secondVertices;
    EXPECT_EQ(batch->getVerticesCount(), held);
    recorder.clear();
    // Something is always held here, so flush draws exactly once and then empties both counts.
    batch->flush();
    ASSERT_EQ(recorder.count(GLCall::DrawElements), 1);
    EXPECT_EQ(batch->getVerticesCount(), 0);
    EXPECT_EQ(batch->getTrianglesCount(), 0);
  }
}

// An empty flush makes no GL call at all. A held fan of 5 vertices is drawn as one indexed
// triangle list taken from client memory, and the renderer's counters grow by one batch and 5
// vertices.
TEST_F(PolygonBatchTest, FlushDrawsIndexedTrianglesFromClientMemoryAndCountsThem) {
  PolygonBatch* batch = PolygonBatch::createWithCapacity(10);
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  ASSERT_NE(renderer, nullptr);
  {
    GLCallRecorder recorder;
    batch->flush();
    EXPECT_EQ(recorder.total(), 0u) << "an empty batch draws nothing";
  }
  add(batch, first, Shape(5));
  // The renderer's counters are read before the flush, so the differences checked below belong to
  // this flush only.
  const size_t batches = renderer->getDrawnBatches();
  const size_t vertices = renderer->getDrawnVertices();
  GLCallRecorder recorder;
  batch->flush();
  ASSERT_EQ(recorder.count(GLCall::DrawElements), 1);
  for (const kite_test::RecordedGLCall& call : recorder.calls()) {
    if (call.call == GLCall::DrawElements) {
      EXPECT_EQ(call.args[0], GL_TRIANGLES);
      // Shape(5) has 3 triangles, which is 9 indices.
      EXPECT_EQ(call.args[1], 9);
      EXPECT_EQ(call.args[2], GL_UNSIGNED_SHORT);
    }
    if (call.call == GLCall::VertexAttribPointer) {
      // Each vertex is 20 bytes: four floats for x, y, u and v plus four colour bytes.
      EXPECT_EQ(call.args[4], 20) << "stride";
    }
  }
  EXPECT_EQ(recorder.count(GLCall::BindBuffer, GL_ARRAY_BUFFER), 1) << "no buffer left bound";
  EXPECT_EQ(renderer->getDrawnBatches() - batches, 1u);
  EXPECT_EQ(renderer->getDrawnVertices() - vertices, 5u);
}

// The three held vertices are drawn before the 50-vertex shape is taken. The capacity then rises
// to exactly 50, and the 48 triangles give 144 indices. The last of them is 49 with no offset,
// because the batch was empty when the shape went in.
TEST_F(PolygonBatchTest, AttachmentLargerThanTheBatchGrowsIt) {
  PolygonBatch* batch = PolygonBatch::createWithCapacity(4);
  add(batch, first, Shape(3));
  GLCallRecorder recorder;
  ASSERT_TRUE(add(batch, first, Shape(50)));
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 1) << "what was held is drawn first";
  EXPECT_EQ(batch->getCapacity(), 50);
  EXPECT_EQ(batch->getVerticesCount(), 50);
  EXPECT_EQ(batch->getTrianglesCount(), 48 * 3);
  EXPECT_EQ(batch->getTriangles()[48 * 3 - 1], 49);

  // Beyond what 16-bit indices address: refused, the batch untouched.
  const Shape huge(PolygonBatch::kMaxVertices + 1);
  EXPECT_FALSE(add(batch, first, huge));
  EXPECT_EQ(batch->getVerticesCount(), 50);
}

}  // namespace polygon_batch_test
