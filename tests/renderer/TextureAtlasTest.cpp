/*
 * Runs every TextureAtlas test twice, once with the driver's vertex array objects and once
 * without, using the parameter of the TextureAtlasTest fixture. The tests cover the fixed index
 * pattern, slot edits checked against the capacity, resizing, refused budgets and GL buffers,
 * uploads that happen only after a change, draws past the reach of 16-bit indices, and two other
 * callers that draw an atlas: BatchCommand and a GLProgramState with its own texture unit. Several
 * tests swap entries of the global gl function table to fake failures or capture calls, and
 * restore the saved table before asserting.
 */
#include "renderer/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/AutoreleasePool.h"
#include "renderer/BatchCommand.h"
#include "renderer/GLProgramState.h"
#include "renderer/ProgramTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureTestSupport.h"
#include "support/DirectorEnder.h"

namespace texture_atlas_test {

using kite::gl;
using kite::Texture2D;
using kite::TextureAtlas;
using kite::V3F_C4B_T2F_Quad;
using kite_test::GLCall;
using kite_test::GLCallRecorder;
using texture_test_support::clipQuad;
using texture_test_support::Rgba;
using texture_test_support::solidTexture;

// Reads the configuration again, with or without the driver's vertex array
// objects.
void setVAOSupport(bool supported) {
  // Saves the whole table, so the swapped GetString lasts only while gatherGPUInfo reads the
  // configuration.
  const kite::GLFunctions real = gl;
  // When unsupported, every GetString query returns nothing, so the configuration is gathered
  // without vertex array object support.
  if (!supported) gl.GetString = [](GLenum) { return reinterpret_cast<const GLubyte*>(""); };
  kite_test::gatherGPUInfo();
  gl = real;
  // The cached GL state may describe the previous configuration, so it is dropped before the next
  // test binds anything.
  kite::GL::invalidateStateCache();
}

// A quad told apart by its first vertex's x.
V3F_C4B_T2F_Quad marked(float x) {
  // Value-initialised, so every field but the marker is zero; the slot checks below compare
  // against 0.0f for slots nobody wrote.
  V3F_C4B_T2F_Quad quad{};
  quad.tl.vertices.x = x;
  return quad;
}

// The bool parameter comes from the instantiation at the end: true gathers with vertex array
// objects, false without.
class TextureAtlasTest : public ::testing::TestWithParam<bool> {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    setVAOSupport(GetParam());
  }
  void TearDown() override {
    // Releases the atlases and textures the create calls left in the autorelease pool before the
    // configuration is reset.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    setVAOSupport(true);
  }
};

// Captures what goes into the element buffer.
std::vector<GLushort>& capturedIndices() {
  // Static, because the BufferData replacement must be a captureless lambda to convert to a
  // function pointer.
  static std::vector<GLushort> indices;
  return indices;
}

TEST_P(TextureAtlasTest, IndicesFollowTheFixedPattern) {
  const kite::GLFunctions real = gl;
  // Static for the same reason: the captureless lambda reaches the real BufferData only through
  // this.
  static PFNGLBUFFERDATAPROC forward = nullptr;
  forward = real.BufferData;
  gl.BufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (target == GL_ELEMENT_ARRAY_BUFFER && data != nullptr) {
      const auto* indices = static_cast<const GLushort*>(data);
      // size is in bytes and each GLushort is 2 bytes, so 36 bytes give the 18 indices of a 3-quad
      // atlas.
      capturedIndices().assign(indices, indices + size / 2);
    }
    forward(target, size, data, usage);
  };
  TextureAtlas* atlas = TextureAtlas::createWithTexture(nullptr, 3);
  gl = real;
  ASSERT_NE(atlas, nullptr);
  // Quad i uses vertices 4i..4i+3 as triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1); for quad 2
  // that is 8, 9, 10, 11, 10, 9.
  EXPECT_EQ(capturedIndices(), (std::vector<GLushort>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9}));
  EXPECT_EQ(atlas->getDescription(), "<TextureAtlas | totalQuads = 0>");

  // A zero capacity still yields an atlas, and drawing it must not fail.
  TextureAtlas* empty = TextureAtlas::createWithTexture(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getCapacity(), 0);
  empty->drawQuads();  // nothing to draw
}

TEST_P(TextureAtlasTest, QuadEditsMoveSlotsAndRespectTheCapacity) {
  TextureAtlas* atlas = TextureAtlas::createWithTexture(nullptr, 8);
  for (int i = 0; i < 2; ++i) {
    const V3F_C4B_T2F_Quad quad = marked(float(i + 1));
    atlas->updateQuad(&quad, i);
  }
  const V3F_C4B_T2F_Quad five = marked(6);
  atlas->updateQuad(&five, 5);
  // Writing slot 5 raises the total to index + 1, which is 6, although slots 2 to 4 were never
  // written.
  EXPECT_EQ(atlas->getTotalQuads(), 6);
  // The test keeps reading through this pointer after edits, relying on the storage not moving
  // while the capacity stays at 8.
  V3F_C4B_T2F_Quad* quads = atlas->getQuads();
  EXPECT_EQ(quads[1].tl.vertices.x, 2.0f);
  EXPECT_EQ(quads[3].tl.vertices.x, 0.0f) << "slots between stay as they were";

  const V3F_C4B_T2F_Quad inserted = marked(9);
  // Inserting at 1 shifts slots 1..5 up by one: the quad marked 6 moves from slot 5 to slot 6, and
  // the total goes from 6 to 7.
  atlas->insertQuad(&inserted, 1);
  EXPECT_EQ(atlas->getTotalQuads(), 7);
  EXPECT_EQ(quads[1].tl.vertices.x, 9.0f);
  EXPECT_EQ(quads[2].tl.vertices.x, 2.0f);
  EXPECT_EQ(quads[6].tl.vertices.x, 6.0f);

  atlas->removeQuadAtIndex(1);
  EXPECT_EQ(quads[1].tl.vertices.x, 2.0f);
  // Removing the last slot takes the total from 6 to 5.
  atlas->removeQuadAtIndex(atlas->getTotalQuads() - 1);
  EXPECT_EQ(atlas->getTotalQuads(), 5);

  // What does not fit is refused.
  atlas->updateQuad(&five, 8);
  // Slot 8 equals the capacity, so nothing changes.
  EXPECT_EQ(atlas->getTotalQuads(), 5);
  // 5 + 4 = 9 passes the capacity of 8 and is refused; 5 + 3 = 8 fits exactly.
  atlas->increaseTotalQuadsWith(4);
  EXPECT_EQ(atlas->getTotalQuads(), 5);
  atlas->increaseTotalQuadsWith(3);
  EXPECT_EQ(atlas->getTotalQuads(), 8);
  // With all 8 slots in use the insert is refused, and slot 0 still holds the quad marked 1.
  atlas->insertQuad(&inserted, 0);
  EXPECT_EQ(atlas->getTotalQuads(), 8);
  EXPECT_EQ(quads[0].tl.vertices.x, 1.0f);
  atlas->removeAllQuads();
  EXPECT_EQ(atlas->getTotalQuads(), 0);
}

TEST_P(TextureAtlasTest, ResizeKeepsTheQuadsThatFitAndStillDraws) {
  Texture2D* texture = solidTexture({0, 255, 0, 255});
  TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, 2);
  // Two references: the texture's own and the one the atlas takes.
  EXPECT_EQ(texture->getReferenceCount(), 2u);
  // Left half and right half of the target.
  const V3F_C4B_T2F_Quad left = clipQuad(-1, -1, 0, 1);
  const V3F_C4B_T2F_Quad right = clipQuad(0, -1, 1, 1);
  atlas->updateQuad(&left, 0);
  atlas->updateQuad(&right, 1);

  // Growing from 2 to 5 keeps both quads; slots 2 to 4 are new.
  ASSERT_TRUE(atlas->resizeCapacity(5));
  EXPECT_EQ(atlas->getCapacity(), 5);
  EXPECT_EQ(atlas->getTotalQuads(), 2);
  EXPECT_EQ(std::memcmp(&atlas->getQuads()[1], &right, sizeof(right)), 0);
  const V3F_C4B_T2F_Quad zero{};
  EXPECT_EQ(std::memcmp(&atlas->getQuads()[4], &zero, sizeof(zero)), 0) << "new slots are zeroed";

  {
    // On the 2 x 2 target the left quad covers column 0 and the right quad covers column 1.
    texture_test_support::RenderTarget target(2);
    texture_test_support::useTextureColorProgram();
    atlas->drawQuads();
    EXPECT_EQ(target.pixel(0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(target.pixel(1, 1), (Rgba{0, 255, 0, 255}));
  }

  // Shrinking to 1 keeps only slot 0, the left quad, so column 1 stays clear.
  ASSERT_TRUE(atlas->resizeCapacity(1));
  EXPECT_EQ(atlas->getTotalQuads(), 1);
  texture_test_support::RenderTarget target(2);
  texture_test_support::useTextureColorProgram();
  atlas->drawQuads();
  EXPECT_EQ(target.pixel(0, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(target.pixel(1, 0), (Rgba{0, 0, 0, 0})) << "the right half was cut";
}

// A capacity past the budget, or a buffer GL refuses, fails where the owner
// sees it; an atlas whose storage the driver does not hold draws nothing
// until its buffers are set up again.
TEST_P(TextureAtlasTest, RefusedCapacitiesAndBuffersFailAndDrawNothing) {
  // The budget is 2^20 quads; one more is refused.
  const ssize_t overBudget = (ssize_t(1) << 20) + 1;
  // 2^20 + 1 is one quad past the budget, so creation returns null.
  EXPECT_EQ(TextureAtlas::createWithTexture(nullptr, overBudget), nullptr);
  TextureAtlas* atlas = TextureAtlas::createWithTexture(solidTexture({255, 255, 255, 255}), 2);
  ASSERT_NE(atlas, nullptr);
  EXPECT_FALSE(atlas->resizeCapacity(overBudget));
  EXPECT_EQ(atlas->getCapacity(), 2) << "a refused capacity leaves the atlas as it was";

  const kite::GLFunctions real = gl;
  // Every GetError reports out of memory, so each buffer setup fails: creating with 4 fails and
  // resizing to 3 fails.
  gl.GetError = [] { return static_cast<GLenum>(GL_OUT_OF_MEMORY); };
  EXPECT_EQ(TextureAtlas::createWithTexture(nullptr, 4), nullptr);
  EXPECT_FALSE(atlas->resizeCapacity(3));
  gl = real;
  // Unlike the refused budget above, a failed buffer resize leaves capacity 0, not the old 2.
  EXPECT_EQ(atlas->getCapacity(), 0);

  // With the real GL back, resizing sets the buffers up again.
  ASSERT_TRUE(atlas->resizeCapacity(2));
  const V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1);
  atlas->updateQuad(&quad, 0);
  texture_test_support::RenderTarget target(2);
  texture_test_support::useTextureColorProgram();
  {
    // A dirty atlas writes into the storage it has: no new storage to refuse.
    GLCallRecorder recorder;
    // The quad is already dirty, but the upload writes into existing storage, so no BufferData
    // runs for the failing GetError to refuse.
    gl.GetError = [] { return static_cast<GLenum>(GL_OUT_OF_MEMORY); };
    atlas->drawQuads();
    gl = real;
    EXPECT_EQ(recorder.count(GLCall::BufferData), 0);
    EXPECT_EQ(recorder.count(GLCall::DrawElements), 1);
  }
  GLCallRecorder recorder;
  atlas->drawQuads();
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 1);
  // Resizing rebuilds the buffers; the next draw must still draw and cover the target.
  ASSERT_TRUE(atlas->resizeCapacity(3));
  recorder.clear();
  atlas->drawQuads();
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 1);
  EXPECT_EQ(target.pixel(1, 1), (Rgba{255, 255, 255, 255}));
}

TEST_P(TextureAtlasTest, QuadsGoUpOnceWhenDirtyAndNeverWhenClean) {
  TextureAtlas* atlas = TextureAtlas::createWithTexture(solidTexture({255, 255, 255, 255}), 4);
  const V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1);
  atlas->updateQuad(&quad, 0);
  texture_test_support::RenderTarget target(2);
  texture_test_support::useTextureColorProgram();

  // Counts all three upload paths, so the checks hold whichever path the configuration takes.
  auto uploads = [](const GLCallRecorder& recorder) {
    return recorder.count(GLCall::MapBufferOES) + recorder.count(GLCall::BufferSubData) +
           recorder.count(GLCall::BufferData);
  };
  GLCallRecorder recorder;
  atlas->drawQuads();
  EXPECT_EQ(recorder.count(GLCall::BufferSubData), 1);
  EXPECT_EQ(uploads(recorder), 1);
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 1);
  recorder.clear();
  // Clean atlas: the draw happens with no upload.
  atlas->drawQuads();
  EXPECT_EQ(uploads(recorder), 0);
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 1);

  // Handing out the quads for writing counts as a change.
  atlas->getQuads();
  recorder.clear();
  atlas->drawQuads();
  EXPECT_EQ(recorder.count(GLCall::BufferSubData), 1);
  EXPECT_EQ(target.pixel(1, 1), (Rgba{255, 255, 255, 255}));

  // A partial draw starts at its slot's indices.
  recorder.clear();
  // Draws 1 quad starting at slot 2; one quad is 6 indices, the value the test expects in args[1].
  atlas->drawNumberOfQuads(1, 2);
  ASSERT_EQ(recorder.count(GLCall::DrawElements), 1);
  for (const auto& call : recorder.calls()) {
    if (call.call == GLCall::DrawElements) {
      EXPECT_EQ(call.args[1], 6);
    }
  }
}

// Two quads in use out of eight: only the bytes of those two go up, into
// the storage the atlas made, and they land.
TEST_P(TextureAtlasTest, AnUploadSendsOnlyTheQuadsInUse) {
  TextureAtlas* atlas = TextureAtlas::createWithTexture(solidTexture({0, 255, 0, 255}), 8);
  const V3F_C4B_T2F_Quad left = clipQuad(-1, -1, 0, 1);
  const V3F_C4B_T2F_Quad right = clipQuad(0, -1, 1, 1);
  atlas->updateQuad(&left, 0);
  atlas->updateQuad(&right, 1);
  // Two quads in use, so an upload should send exactly these bytes, not all 8 slots.
  constexpr int64_t kUsedBytes = 2 * sizeof(V3F_C4B_T2F_Quad);

  texture_test_support::RenderTarget target(2);
  texture_test_support::useTextureColorProgram();
  // Handing out the quads marks the atlas dirty, so the next draw uploads.
  atlas->getQuads();  // dirty again
  int64_t sentBytes = 0;
  {
    GLCallRecorder recorder;
    atlas->drawQuads();
    for (const auto& call : recorder.calls())
      if (call.call == GLCall::BufferSubData) sentBytes += call.args[2];
    // No reallocation and no mapping: only the partial update writes into the existing buffer.
    EXPECT_EQ(recorder.count(GLCall::BufferData), 0);
    EXPECT_EQ(recorder.count(GLCall::MapBufferOES), 0);
  }
  EXPECT_EQ(sentBytes, kUsedBytes);
  EXPECT_EQ(target.pixel(0, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(target.pixel(1, 1), (Rgba{0, 255, 0, 255}));
}

TEST_P(TextureAtlasTest, QuadsPastTheReachOf16BitIndicesDrawInTheirOwnPlace) {
  // Only the quad after the first 16384 covers the target; with wrapped
  // indices it would be drawn as quad 0, which is empty.
  constexpr ssize_t kFar = 65536 / 4;
  TextureAtlas* atlas = TextureAtlas::createWithTexture(solidTexture({0, 255, 0, 255}), kFar + 2);
  const V3F_C4B_T2F_Quad empty{};
  // The empty slot after the far quad brings the total to kFar + 2.
  atlas->updateQuad(&empty, kFar + 1);
  const V3F_C4B_T2F_Quad cover = clipQuad(-1, -1, 1, 1);
  atlas->updateQuad(&cover, kFar);

  struct Case {
    const char* name;
    ssize_t count;
    ssize_t start;
    int draws;
  };
  // Slices start at the first quad drawn: a short draw across the edge needs one.
  const Case cases[] = {
      {"all quads", kFar + 2, 0, 2}, {"from the far quad on", 2, kFar, 1}, {"across the edge", 4, kFar - 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texture_test_support::RenderTarget target(2);
    texture_test_support::useTextureColorProgram();
    GLCallRecorder recorder;
    atlas->drawNumberOfQuads(c.count, c.start);
    EXPECT_EQ(recorder.count(GLCall::DrawElements), c.draws);
    EXPECT_EQ(target.pixel(0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(target.pixel(1, 1), (Rgba{0, 255, 0, 255}));
  }

  // A later draw near the start still finds the attributes where they were.
  atlas->updateQuad(&cover, 0);
  texture_test_support::RenderTarget target(2);
  texture_test_support::useTextureColorProgram();
  atlas->drawNumberOfQuads(1, 0);
  EXPECT_EQ(target.pixel(1, 0), (Rgba{0, 255, 0, 255}));
}

TEST_P(TextureAtlasTest, BatchCommandDrawsTheAtlas) {
  Texture2D* texture = solidTexture({255, 0, 0, 255});
  TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, 1);
  const V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1, kite::Color4B(255, 255, 255, 255));
  atlas->updateQuad(&quad, 0);

  texture_test_support::RenderTarget target(2);
  kite::GLProgram* program = texture_test_support::useTextureColorProgram();
  kite::BatchCommand command;
  // Built from the atlas, so the command's texture ID is the atlas texture's name.
  command.init(0.0f, program, kite::BlendFunc::DISABLE, atlas, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(command.getTextureID(), texture->getName());
  command.execute();
  EXPECT_EQ(target.pixel(0, 1), (Rgba{255, 0, 0, 255}));
}

TEST_P(TextureAtlasTest, ProgramStateSamplesATextureOnItsOwnUnit) {
  // The atlas binds red on unit 0; the program samples the state's blue one.
  const char* vertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() { v_texCoord = a_texCoord; gl_Position = a_position; }
)";
  const char* fragment = R"(
varying vec2 v_texCoord;
uniform sampler2D u_picture;
void main() { gl_FragColor = texture2D(u_picture, v_texCoord); }
)";
  kite::GLProgram* program = kite_test::buildProgram(vertex, fragment);
  ASSERT_NE(program, nullptr);
  kite::GLProgramState* state = kite::GLProgramState::create(program);
  Texture2D* blue = solidTexture({0, 0, 255, 255});
  state->setUniformTexture("u_picture", blue);
  // The state puts its first sampler on unit 4, apart from unit 0, which the atlas binds.
  EXPECT_EQ(state->getTextureUnit("u_picture"), 4);

  TextureAtlas* atlas = TextureAtlas::createWithTexture(solidTexture({255, 0, 0, 255}), 1);
  const V3F_C4B_T2F_Quad quad = clipQuad(-1, -1, 1, 1);
  atlas->updateQuad(&quad, 0);
  texture_test_support::RenderTarget target(2);
  // Binds the program and puts blue on unit 4; the atlas then binds red on unit 0, so a blue pixel
  // shows the sampler reads unit 4.
  state->apply(kite::Mat4::IDENTITY);
  atlas->drawQuads();
  EXPECT_EQ(target.pixel(1, 0), (Rgba{0, 0, 255, 255}));
  // Unbinds both units so the next test does not inherit these bindings through the state cache.
  kite::GL::bindTexture2DN(4, 0);
  kite::GL::bindTexture2DN(0, 0);
  program->release();
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, TextureAtlasTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Names the two instances after the configuration each one gathers.
                           return info.param ? std::string("Shared") : std::string("AttributePointers");
                         });

}  // namespace texture_atlas_test
