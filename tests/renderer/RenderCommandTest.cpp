/*
 * Checks render commands against a live GL context. It covers how quad, triangles and mesh
 * commands derive their material IDs, and when batching is turned off. It also covers how triangle
 * data is trimmed, the defaults each command type starts with, the 3D flag and depth, custom
 * callbacks, and how group commands take and return render queue IDs. The fixture links three
 * programs: two from the same plain shaders and one with user uniforms. It then takes a program
 * state for each from the shared cache, so TearDown destroys that cache and drains the autorelease
 * pool before dropping its own program references.
 */
#include "renderer/RenderCommand.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <memory>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/MeshCommand.h"
#include "renderer/ProgramTestSupport.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"
#include "renderer/TrianglesCommand.h"
#include "support/DirectorEnder.h"

namespace render_command_test {

using kite::BlendFunc;
using kite::GLProgram;
using kite::GLProgramState;
using kite::Mat4;

// Command flag that marks a command as 3D; tests pass it to init and read it back through is3D.
constexpr uint32_t kFlag3D = 8;

class RenderCommandTest : public ::testing::Test {
  // As a member it is destroyed after TearDown has run, so it outlives everything the fixture's
  // hooks release.
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running when there is no offscreen
    // context.
    ASSERT_NE(kite_test::glContext(), nullptr);
    // Forgets cached GL state so state left by an earlier test cannot make the cache skip calls
    // these programs need.
    kite::GL::invalidateStateCache();
    // _programA and _programB share source but are linked separately, so they get distinct GL
    // program names; the "other program" material case depends on that.
    _programA = kite_test::buildProgram(kite_test::plainVertexShader(), kite_test::plainFragmentShader());
    _programB = kite_test::buildProgram(kite_test::plainVertexShader(), kite_test::plainFragmentShader());
    _programU = kite_test::buildProgram(kite_test::uniformsVertexShader(), kite_test::uniformsFragmentShader());
    // The states belong to the program state cache, not the fixture; TearDown ends them by
    // destroying that cache.
    _stateA = GLProgramState::getOrCreateWithGLProgram(_programA);
    _stateB = GLProgramState::getOrCreateWithGLProgram(_programB);
    _stateU = GLProgramState::getOrCreateWithGLProgram(_programU);
  }

  void TearDown() override {
    // Cached states and autoreleased objects go first, then the fixture drops the references
    // buildProgram handed it.
    kite::GLProgramStateCache::destroyInstance();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // Each release balances the one reference buildProgram returned.
    _programA->release();
    _programB->release();
    _programU->release();
  }

  GLProgram* _programA = nullptr;
  GLProgram* _programB = nullptr;
  GLProgram* _programU = nullptr;
  GLProgramState* _stateA = nullptr;
  GLProgramState* _stateB = nullptr;
  GLProgramState* _stateU = nullptr;
  // Zeroed quads; the command tests only pass a pointer and a count and never draw them.
  kite::V3F_C4B_T2F_Quad _quads[2] = {};
};

// One row of the material table: program state, texture name and blend pair, and whether the ID
// must equal the reference quad's.
struct MaterialCase {
  const char* what;
  bool otherProgram;
  GLuint texture;
  BlendFunc blend;
  bool sameID;
};

TEST_F(RenderCommandTest, MaterialIDsMatchExactlyWhenProgramTextureAndBlendMatch) {
  const BlendFunc alpha = BlendFunc::ALPHA_PREMULTIPLIED;
  // Every row but the first changes exactly one of the four hashed inputs, so a row that fails
  // points at one field.
  const MaterialCase cases[] = {
      {"same material", false, 5, alpha, true},
      {"other program", true, 5, alpha, false},
      {"other texture", false, 6, alpha, false},
      {"other blend source", false, 5, {GL_SRC_ALPHA, alpha.dst}, false},
      {"other blend destination", false, 5, {alpha.src, GL_ONE}, false},
  };
  kite::QuadCommand referenceQuad;
  // Reference quad: program A, texture 5, premultiplied-alpha blending.
  referenceQuad.init(0, 5, _stateA, alpha, _quads, 1, Mat4::IDENTITY, 0);
  kite::TrianglesCommand::Triangles triangles;
  kite::TrianglesCommand referenceTriangles;
  // An empty triangles command with the same material must hash like the quad, so both kinds share
  // one ID space.
  referenceTriangles.init(0, 5, _stateA, alpha, triangles, Mat4::IDENTITY, 0);
  // Zero is the ID of commands that never batch, so a plain material must not hash to it.
  ASSERT_NE(referenceQuad.getMaterialID(), 0u);
  EXPECT_EQ(referenceTriangles.getMaterialID(), referenceQuad.getMaterialID());

  for (const MaterialCase& c : cases) {
    GLProgramState* state = c.otherProgram ? _stateB : _stateA;
    kite::QuadCommand quad;
    quad.init(0, c.texture, state, c.blend, _quads, 1, Mat4::IDENTITY, 0);
    kite::TrianglesCommand tris;
    tris.init(0, c.texture, state, c.blend, triangles, Mat4::IDENTITY, 0);
    EXPECT_EQ(quad.getMaterialID() == referenceQuad.getMaterialID(), c.sameID) << c.what;
    EXPECT_EQ(tris.getMaterialID(), quad.getMaterialID()) << c.what;
    // A plain program never turns batching off, whatever the material.
    EXPECT_FALSE(quad.isSkipBatching()) << c.what;
  }

  // The record: program name, texture, blend source and destination.
  const int32_t record[4] = {static_cast<int32_t>(_programA->getProgram()), 5, static_cast<int32_t>(alpha.src),
                             static_cast<int32_t>(alpha.dst)};
  // The ID is XXH32 with seed 0 over the four 32-bit fields in this order. Swapping the texture
  // and the program name would give another ID.
  EXPECT_EQ(referenceQuad.getMaterialID(), XXH32(record, sizeof(record), 0));
}

TEST_F(RenderCommandTest, UserUniformsForceMaterialIDZero) {
  kite::QuadCommand quad;
  quad.init(0, 5, _stateU, BlendFunc::ALPHA_PREMULTIPLIED, _quads, 1, Mat4::IDENTITY, 0);
  // A program with user uniforms gets material ID 0, and the quad is marked to skip batching.
  EXPECT_EQ(quad.getMaterialID(), 0u);
  EXPECT_TRUE(quad.isSkipBatching());

  kite::TrianglesCommand tris;
  tris.init(0, 5, _stateU, BlendFunc::ALPHA_PREMULTIPLIED, {}, Mat4::IDENTITY, 0);
  EXPECT_EQ(tris.getMaterialID(), 0u);
  // Triangles also get ID 0 but leave the skip flag clear; the test pins this difference between
  // the two command types.
  EXPECT_FALSE(tris.isSkipBatching());

  // Back to a plain program: batched again.
  quad.init(0, 5, _stateA, BlendFunc::ALPHA_PREMULTIPLIED, _quads, 1, Mat4::IDENTITY, 0);
  // Re-initialising with a plain state regenerates the ID and clears the skip flag.
  EXPECT_NE(quad.getMaterialID(), 0u);
  EXPECT_FALSE(quad.isSkipBatching());
}

TEST_F(RenderCommandTest, RefillingWithTheSameMaterialDoesNotRehash) {
  kite::QuadCommand quad;
  quad.init(0, 5, _stateA, BlendFunc::ALPHA_PREMULTIPLIED, _quads, 1, Mat4::IDENTITY, 0);
  // Only a regeneration would clear the flag again.
  quad.setSkipBatching(true);
  Mat4 moved;
  moved.m[12] = 3;
  // Order, quads and transform change but texture, state and blend do not. init keeps the old ID,
  // so the flag set by hand survives.
  quad.init(2, 5, _stateA, BlendFunc::ALPHA_PREMULTIPLIED, _quads + 1, 1, moved, 0);
  EXPECT_TRUE(quad.isSkipBatching());
  EXPECT_EQ(quad.getQuads(), _quads + 1);
  EXPECT_FLOAT_EQ(quad.getModelView().m[12], 3.0f);
  EXPECT_FLOAT_EQ(quad.getGlobalOrder(), 2.0f);
}

TEST_F(RenderCommandTest, TrianglesKeepWholeTrianglesOnly) {
  kite::V3F_C4B_T2F vertices[4] = {};
  unsigned short indices[7] = {0, 1, 2, 3, 2, 1, 0};
  kite::TrianglesCommand tris;
  // Seven indices hold two whole triangles and one stray index. The command keeps 6, the largest
  // multiple of three, and all 4 vertices.
  tris.init(0, 5, _stateA, BlendFunc::DISABLE, {vertices, indices, 4, 7}, Mat4::IDENTITY, 0);
  EXPECT_EQ(tris.getIndexCount(), 6);
  EXPECT_EQ(tris.getVertexCount(), 4);
}

// Freshly constructed commands report their own type; a quad starts transparent, batching, blend
// disabled and with material ID 0.
TEST_F(RenderCommandTest, CommandsStartWithTheirTypeAndDefaults) {
  kite::QuadCommand quad;
  kite::CustomCommand custom;
  kite::TrianglesCommand tris;
  kite::MeshCommand mesh;
  EXPECT_EQ(quad.getType(), kite::RenderCommand::Type::QUAD_COMMAND);
  EXPECT_EQ(custom.getType(), kite::RenderCommand::Type::CUSTOM_COMMAND);
  EXPECT_EQ(tris.getType(), kite::RenderCommand::Type::TRIANGLES_COMMAND);
  EXPECT_EQ(mesh.getType(), kite::RenderCommand::Type::MESH_COMMAND);
  EXPECT_TRUE(quad.isTransparent());
  EXPECT_FALSE(quad.isSkipBatching());
  EXPECT_EQ(quad.getBlendType(), BlendFunc::DISABLE);
  EXPECT_EQ(quad.getMaterialID(), 0u);
}

TEST_F(RenderCommandTest, DepthAndTheThreeDFlag) {
  kite::CustomCommand custom;
  // Global order 0 with the 3D flag set.
  custom.init(0, Mat4::IDENTITY, kFlag3D);
  EXPECT_TRUE(custom.is3D());
  // No camera is being visited: the depth stays.
  EXPECT_FLOAT_EQ(custom.getDepth(), 0.0f);

  // The one-argument init sets only the global order; the 3D flag from the previous init stays.
  custom.init(4.0f);
  EXPECT_TRUE(custom.is3D());
  EXPECT_FLOAT_EQ(custom.getGlobalOrder(), 4.0f);

  // Passing flags 0 clears the flag again.
  custom.init(0, Mat4::IDENTITY, 0);
  EXPECT_FALSE(custom.is3D());

  kite::MeshCommand mesh;
  // A mesh command is 3D even with flags 0.
  mesh.init(1, 0, _stateA, nullptr, 0, 0, GL_TRIANGLES, GL_UNSIGNED_SHORT, 0, Mat4::IDENTITY, 0);
  EXPECT_TRUE(mesh.is3D());
}

TEST_F(RenderCommandTest, CustomCommandCallsItsFunctionWhenSet) {
  kite::CustomCommand custom;
  custom.execute();  // empty: nothing happens
  int calls = 0;
  // Once func is set, execute calls it exactly once per call.
  custom.func = [&calls] { ++calls; };
  custom.execute();
  EXPECT_EQ(calls, 1);
}

TEST_F(RenderCommandTest, MeshMaterialIDsDifferInEveryField) {
  const BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  kite::MeshCommand reference;
  // Reference mesh material: texture 1, state A, vertex buffer 2, index buffer 3,
  // non-premultiplied blending.
  reference.genMaterialID(1, _stateA, 2, 3, blend);
  ASSERT_NE(reference.getMaterialID(), 0u);

  struct Case {
    GLuint texture;
    GLProgramState* state;
    GLuint vertices;
    GLuint indices;
    BlendFunc blend;
  };
  // Each row changes one input (to 9, to state B, or one blend factor); an equal ID would mean
  // that field is left out of the hash.
  const Case cases[] = {
      {9, _stateA, 2, 3, blend},
      {1, _stateB, 2, 3, blend},
      {1, _stateA, 9, 3, blend},
      {1, _stateA, 2, 9, blend},
      {1, _stateA, 2, 3, {GL_ONE, blend.dst}},
      {1, _stateA, 2, 3, {blend.src, GL_ONE}},
  };
  for (const Case& c : cases) {
    kite::MeshCommand mesh;
    mesh.genMaterialID(c.texture, c.state, c.vertices, c.indices, c.blend);
    EXPECT_NE(mesh.getMaterialID(), reference.getMaterialID());
  }
  kite::MeshCommand same;
  same.genMaterialID(1, _stateA, 2, 3, blend);
  EXPECT_EQ(same.getMaterialID(), reference.getMaterialID());
}

TEST(GroupCommandManagerTest, HandsReleasedIDsOutLastInFirstOut) {
  kite::Renderer renderer;
  kite::GroupCommandManager* manager = renderer.getGroupCommandManager();
  ASSERT_NE(manager, nullptr);
  // A renderer built on its own starts with one render queue, so group IDs start at 1.
  EXPECT_EQ(renderer.getRenderQueueCount(), 1);

  const int a = manager->getGroupID();
  const int b = manager->getGroupID();
  const int c = manager->getGroupID();
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 2, 3}));
  // Each new group ID adds a queue: IDs 1, 2 and 3 bring the count to 4.
  EXPECT_EQ(renderer.getRenderQueueCount(), 4);

  manager->releaseGroupID(a);
  manager->releaseGroupID(c);
  // Freed IDs come back last in, first out: releasing 1 then 3 hands out 3, then 1.
  EXPECT_EQ(manager->getGroupID(), c);
  EXPECT_EQ(manager->getGroupID(), a);
  EXPECT_EQ(manager->getGroupID(), 4);  // none free: a new queue
  EXPECT_EQ(renderer.getRenderQueueCount(), 5);
}

TEST(GroupCommandTest, KeepsItsQueueAndHandsItOnWhenDestroyed) {
  kite_test::DirectorEnder directorEnder;
  kite::Director* director = kite::Director::getInstance();
  ASSERT_NE(director->getRenderer(), nullptr);

  // Each group command takes a queue ID from the director's renderer when it is constructed.
  auto first = std::make_unique<kite::GroupCommand>();
  auto second = std::make_unique<kite::GroupCommand>();
  const int firstID = first->getRenderQueueID();
  const int secondID = second->getRenderQueueID();
  EXPECT_GT(firstID, 0);
  EXPECT_NE(firstID, secondID);
  EXPECT_EQ(first->getType(), kite::RenderCommand::Type::GROUP_COMMAND);

  first->init(3);
  first->init(4);
  // Re-initialising changes only the global order; the queue ID is kept.
  EXPECT_EQ(first->getRenderQueueID(), firstID);
  EXPECT_FLOAT_EQ(first->getGlobalOrder(), 4.0f);

  const ssize_t queues = director->getRenderer()->getRenderQueueCount();
  // second is destroyed before first, so secondID is freed before firstID and LIFO hands firstID
  // out first.
  second.reset();
  first.reset();
  kite::GroupCommand next;
  kite::GroupCommand afterNext;
  EXPECT_EQ(next.getRenderQueueID(), firstID);
  EXPECT_EQ(afterNext.getRenderQueueID(), secondID);
  // Reusing freed IDs creates no new queues.
  EXPECT_EQ(director->getRenderer()->getRenderQueueCount(), queues);
}

}  // namespace render_command_test
