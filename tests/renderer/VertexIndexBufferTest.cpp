/*
 * Tests of vertex and index buffers, vertex data streams and primitives, run against a live GL
 * context. Each test makes its objects through their create functions, records the GL calls they
 * issue with a GLCallRecorder and checks the recorded arguments, the driver's own state and the
 * renderer's draw counts. The fixture invalidates the GL state cache before each test, so no
 * bindings cached by an earlier test are assumed. After each test it turns shadow copies off and
 * empties the autorelease pool.
 */
#include "renderer/VertexIndexBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Primitive.h"
#include "renderer/PrimitiveCommand.h"
#include "renderer/ProgramTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/VertexIndexData.h"
#include "support/DirectorEnder.h"

namespace vertex_index_buffer_test {

using kite::IndexBuffer;
using kite::VertexBuffer;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

class VertexIndexBufferTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite::GL::invalidateStateCache();
  }
  void TearDown() override {
    // Shadow copying is switched on through static calls, so a test that enabled it would leave it
    // on for later tests unless it is reset here.
    VertexBuffer::enableShadowCopy(false);
    IndexBuffer::enableShadowCopy(false);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // (offset, size) of every BufferSubData recorded.
  static std::vector<std::pair<int64_t, int64_t>> subData(const GLCallRecorder& recorder) {
    std::vector<std::pair<int64_t, int64_t>> writes;
    for (const auto& call : recorder.calls()) {
      // BufferSubData is recorded as (target, offset, size, data), so arguments 1 and 2 are the
      // byte offset and the byte length of the write.
      if (call.call == GLCall::BufferSubData) writes.emplace_back(call.args[1], call.args[2]);
    }
    return writes;
  }
};

TEST_F(VertexIndexBufferTest, CreationNeedsSizes) {
  EXPECT_EQ(VertexBuffer::create(12, 0), nullptr);
  EXPECT_EQ(VertexBuffer::create(0, 10), nullptr);
  EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 0), nullptr);

  VertexBuffer* vertices = VertexBuffer::create(12, 100, GL_DYNAMIC_DRAW);
  ASSERT_NE(vertices, nullptr);
  EXPECT_NE(vertices->getVBO(), 0u);
  // 12 bytes per vertex times 100 vertices gives 1200 bytes.
  EXPECT_EQ(vertices->getSize(), 1200);
  IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 10);
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(indices->getSizePerIndex(), 4);

  GLint size = 0;
  kite::gl.BindBuffer(GL_ARRAY_BUFFER, vertices->getVBO());
  // Asks the driver for the buffer's size, which must match getSize and so shows the storage was
  // really allocated.
  kite::gl.GetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  kite::gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(size, 1200);
}

TEST_F(VertexIndexBufferTest, UpdatesAreClampedToTheBuffer) {
  VertexBuffer::enableShadowCopy(true);
  IndexBuffer::enableShadowCopy(true);
  VertexBuffer* vertices = VertexBuffer::create(4, 100);
  IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 8);
  const std::vector<float> data(10, 1.5f);
  const std::vector<uint16_t> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

  GLCallRecorder recorder;
  // 4-byte vertices in a buffer of 100: from vertex 95 only 5 of the 10 fit, giving a write at
  // byte 380 of 20 bytes.
  EXPECT_TRUE(vertices->updateVertices(data.data(), 10, 95));  // only 5 fit
  // The negative start is clamped to 0, so 4 two-byte indices are written at byte 0, 8 bytes in
  // all.
  EXPECT_TRUE(indices->updateIndices(numbers.data(), 4, -3));  // from index 0
  // From index 6 of 8 only 2 fit, giving a write at byte 12 of 4 bytes.
  EXPECT_TRUE(indices->updateIndices(numbers.data(), 10, 6));  // only 2 fit
  // None of these three calls writes anything, so the recorder holds only the three writes above.
  EXPECT_FALSE(vertices->updateVertices(data.data(), 3, 100));  // nothing fits
  EXPECT_FALSE(vertices->updateVertices(nullptr, 3, 0));
  EXPECT_FALSE(indices->updateIndices(numbers.data(), 0, 0));
  EXPECT_EQ(subData(recorder), (std::vector<std::pair<int64_t, int64_t>>{{380, 20}, {0, 8}, {12, 4}}));

  // The shadow copy holds bytes, 16 for 8 short indices. Indices 0 and 3 hold 1 and 4 from the
  // second write, and indices 6 and 7 hold 1 and 2 from the clamped third write.
  const auto& shadow = indices->getShadowCopy();
  ASSERT_EQ(shadow.size(), 16u);
  EXPECT_EQ(shadow[0], 1);
  EXPECT_EQ(shadow[6], 4);
  EXPECT_EQ(shadow[12], 1);
  EXPECT_EQ(shadow[14], 2);
}

TEST_F(VertexIndexBufferTest, VertexDataEnablesAndPointsItsStreams) {
  VertexBuffer* positions = VertexBuffer::create(20, 4);
  VertexBuffer* colours = VertexBuffer::create(4, 4);
  kite::VertexData* data = kite::VertexData::create();
  kite::VertexStreamLayout colour;
  colour.semantic = 1;
  colour.size = 4;
  colour.type = GL_UNSIGNED_BYTE;
  colour.normalize = true;
  kite::VertexStreamLayout position;
  position.semantic = 0;
  position.size = 3;
  kite::VertexStreamLayout texCoord;
  texCoord.semantic = 2;
  texCoord.size = 2;
  texCoord.offset = 12;
  kite::VertexStreamLayout unknown;
  unknown.semantic = -1;

  EXPECT_TRUE(data->setStream(colours, colour));
  EXPECT_TRUE(data->setStream(positions, position));
  EXPECT_TRUE(data->setStream(positions, texCoord));
  // A null buffer and a negative semantic are both refused, so the stream count stays at 3.
  EXPECT_FALSE(data->setStream(nullptr, position));
  EXPECT_FALSE(data->setStream(positions, unknown));
  EXPECT_EQ(data->getStreamCount(), 3);

  // Every attribute is disabled first, so use() has to enable each of the three streams itself.
  kite::GL::enableVertexAttribs(0);
  GLCallRecorder recorder;
  data->use();
  EXPECT_EQ(recorder.count(GLCall::EnableVertexAttribArray), 3);
  // In semantic order, each with its buffer's stride.
  std::vector<int64_t> pointed;
  for (const auto& call : recorder.calls()) {
    if (call.call == GLCall::VertexAttribPointer) {
      pointed.push_back(call.args[0]);
      // Argument 4 is the stride: 4 for the colour buffer and 20 for the positions buffer, which
      // the texture coordinates share.
      EXPECT_EQ(call.args[4], call.args[0] == 1 ? 4 : 20);
    }
  }
  EXPECT_EQ(pointed, (std::vector<int64_t>{0, 1, 2}));
  void* offset = nullptr;
  kite::gl.GetVertexAttribPointerv(2, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
  // The texture coordinates start 12 bytes into each 20-byte vertex, after the three position
  // floats.
  EXPECT_EQ(reinterpret_cast<intptr_t>(offset), 12);
  kite::gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  kite::GL::enableVertexAttribs(0);
}

TEST_F(VertexIndexBufferTest, PrimitivesDrawIndexedOrNotAndCountInTheRenderer) {
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  kite::GLProgram* program = kite_test::buildProgram(kite_test::plainVertexShader(), kite_test::plainFragmentShader());
  kite::GLProgramState* state = kite::GLProgramState::create(program);

  VertexBuffer* vertices = VertexBuffer::create(24, 4);
  kite::VertexData* data = kite::VertexData::create();
  kite::VertexStreamLayout position;
  position.size = 3;
  data->setStream(vertices, position);
  IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6);
  const uint16_t quad[6] = {0, 1, 2, 3, 2, 1};
  indices->updateIndices(quad, 6, 0);

  kite::Primitive* indexed = kite::Primitive::create(data, indices, GL_TRIANGLES);
  indexed->setStart(3);
  indexed->setCount(3);
  kite::Primitive* plain = kite::Primitive::create(data, nullptr, GL_LINES);
  plain->setStart(1);
  plain->setCount(2);
  kite::Primitive* empty = kite::Primitive::create(nullptr, nullptr, GL_POINTS);

  // The element offset is start times the index size.
  static const void* elementOffset = nullptr;
  const auto drawElements = kite::gl.DrawElements;
  // Only a lambda without captures converts to the function pointer gl holds, so the offset goes
  // out through a static variable.
  kite::gl.DrawElements = [](GLenum, GLsizei, GLenum, const void* offset) { elementOffset = offset; };
  indexed->draw();
  kite::gl.DrawElements = drawElements;
  // Start 3 times 2 bytes per short index gives an offset of 6.
  EXPECT_EQ(reinterpret_cast<intptr_t>(elementOffset), 6);

  kite::PrimitiveCommand command;
  renderer->clearDrawStats();
  GLCallRecorder recorder;
  for (kite::Primitive* primitive : {indexed, plain, empty}) {
    command.init(0, 0, state, kite::BlendFunc::DISABLE, primitive, kite::Mat4::IDENTITY, 0);
    command.execute();
  }
  std::vector<kite_test::RecordedGLCall> draws;
  for (const auto& call : recorder.calls()) {
    if (call.call == GLCall::DrawElements || call.call == GLCall::DrawArrays) draws.push_back(call);
  }
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args, (std::vector<int64_t>{GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0}));
  // DrawArrays is recorded as (mode, first, count): the start of 1 and the count of 2.
  EXPECT_EQ(draws[1].args, (std::vector<int64_t>{GL_LINES, 1, 2}));
  // The empty primitive draws nothing but still counts a batch.
  EXPECT_EQ(renderer->getDrawnBatches(), 3u);
  // Three vertices from the indexed primitive plus two from the line primitive; the empty
  // primitive adds none.
  EXPECT_EQ(renderer->getDrawnVertices(), 5u);
  EXPECT_EQ(recorder.count(GLCall::BindBuffer, GL_ELEMENT_ARRAY_BUFFER), 3);
  GLint bound = 0;
  // No element array buffer is left bound after the three commands.
  kite::gl.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  kite::GL::enableVertexAttribs(0);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  program->release();
}

}  // namespace vertex_index_buffer_test
