/*
 * Exercises mesh building and drawing against a live GL context: vertex data built from a MeshData
 * record, the command a Mesh prepares when drawn, the shared fallback texture, material ids and
 * skinned bounding boxes. Every test runs through the MeshTest fixture. The fixture requires a
 * context before the body runs and afterwards empties the renderer and the current autorelease
 * pool, so objects made with create() in one test do not reach the next. Helpers build program
 * states from cache keys and one-part quad meshes from quadRecord(1).
 */
#include "3d/Mesh.h"

#include <gtest/gtest.h>

#include "3d/MeshFixtures.h"
#include "3d/MeshIndexData.h"
#include "3d/MeshSkin.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Renderer.h"
#include "renderer/Technique.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexIndexBuffer.h"
#include "renderer/VertexIndexData.h"
#include "support/DirectorEnder.h"

namespace mesh_test {

using namespace mesh_fixtures;
using kite::Vec4;

class MeshTest : public ::testing::Test {
  // As a member it is constructed before SetUp and destroyed after TearDown, for every test
  // object.
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test before its body when there is no GL context, so no test
    // body reaches GL without one.
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    // Drops the cached GL state so each test starts from what the context holds rather than what
    // an earlier test left cached.
    kite::GL::invalidateStateCache();
  }
  void TearDown() override {
    // Queued commands are dropped and pooled objects freed after every test, so meshes made with
    // create() never carry into the next test.
    kite::Director::getInstance()->getRenderer()->clean();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }

  // Wraps the cached program for key in a new state on each call;
  // MaterialIdsLeaveTheBlendFunctionOut relies on two calls giving meshes different material ids.
  static kite::GLProgramState* stateOf(const char* key) {
    return kite::GLProgramState::create(kite::GLProgramCache::getInstance()->getGLProgram(key));
  }

  // Reads a uniform back from GL after the state has applied it.
  static std::vector<float> uniformValue(kite::GLProgramState* state, const char* name, int count) {
    kite::GLProgram* program = state->getGLProgram();
    // The program is bound before applyUniforms so the uniforms land in it, and the value is then
    // read back from GL at the named location; count sets how many floats the buffer holds.
    program->use();
    state->applyUniforms();
    std::vector<float> values(static_cast<size_t>(count));
    kite::gl.GetUniformfv(program->getProgram(), program->getUniformLocation(name), values.data());
    return values;
  }

  kite::Mesh* quadMesh(kite::GLProgramState* state) {
    // One-part quad: part 0 becomes the mesh's index data, with no skin, and the given state is
    // attached.
    kite::MeshVertexData* data = kite::MeshVertexData::create(quadRecord(1));
    kite::Mesh* mesh = kite::Mesh::create("quad", data->getIndexData().at(0), nullptr);
    mesh->setGLProgramState(state);
    return mesh;
  }
};

TEST_F(MeshTest, VertexDataFromARecord) {
  kite::MeshData record;
  record.attributes = {kPosition, kNormal, kTexCoord};
  // Eight floats per vertex (position 3, normal 3, texcoord 2) give 32 bytes per vertex; vertex 1
  // has x = 4, which becomes part 1's box max x when no box is used.
  record.vertices = {0, 0, 0, 0, 0, 1, 0, 0,  // vertex 0
                     4, 5, 6, 0, 0, 1, 1, 1};
  // Part 0 indexes one vertex and part 1 two, so part i has i + 1 indices.
  record.indexLists = {{0}, {0, 1}};
  struct Case {
    const char* what;
    std::vector<std::string> ids;
    std::vector<kite::AABB> boxes;
    std::vector<std::string> wantIds;
    std::vector<float> wantMaxX;
  };
  const kite::AABB stored(Vec3(-9, -9, -9), Vec3(9, 9, 9));
  // A missing id reads as an empty string. When the box list's length differs from the list count,
  // no stored box is used: in the third case part 0 gets max x 0 from vertex 0 rather than the
  // stored 9, while its single id still applies.
  const Case cases[] = {
      {"ids and boxes stored", {"a", "b"}, {stored, stored}, {"a", "b"}, {9, 9}},
      {"no ids and no boxes", {}, {}, {"", ""}, {0, 4}},
      {"one box for two lists", {"a"}, {stored}, {"a", ""}, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same record is reused, and each case overwrites its ids and boxes.
    record.partIds = c.ids;
    record.partBoxes = c.boxes;
    kite::MeshVertexData* data = kite::MeshVertexData::create(record);
    ASSERT_EQ(data->getIndexData().size(), 2);
    for (int i = 0; i < 2; ++i) {
      kite::MeshIndexData* part = data->getIndexData().at(i);
      EXPECT_EQ(part->getId(), c.wantIds[i]);
      EXPECT_EQ(part->getAABB()._max.x, c.wantMaxX[i]);
      EXPECT_EQ(part->getMeshVertexData(), data);
      EXPECT_EQ(part->getIndexBuffer()->getIndexNumber(), i + 1);
      EXPECT_EQ(part->getPrimitiveType(), static_cast<GLenum>(GL_TRIANGLES));
    }
    // In the second case both parts share the id, yet part 0 comes back, so the lookup returns the
    // first match.
    EXPECT_EQ(data->findIndexDataById(c.wantIds[0]), data->getIndexData().at(0));
  }
  // Built after the loop, so it carries the third case's ids and boxes; only the vertex layout is
  // checked here.
  kite::MeshVertexData* data = kite::MeshVertexData::create(record);
  EXPECT_EQ(data->getVertexBuffer()->getSizePerVertex(), 32);
  EXPECT_EQ(data->getVertexBuffer()->getVertexNumber(), 2);
  // Pairs of stream key and byte offset; offsets follow the record's attribute order: 0, then 3 ×
  // 4 = 12, then 6 × 4 = 24 bytes.
  const int offsets[][2] = {{0, 0}, {6, 12}, {2, 24}};
  for (const auto& entry : offsets) {
    const kite::VertexStreamLayout* layout = data->getVertexData()->getStreamLayout(entry[0]);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->offset, entry[1]);
  }
  EXPECT_TRUE(data->hasAttribute(6));
  EXPECT_FALSE(data->hasAttribute(8));
  EXPECT_EQ(data->findIndexDataById("missing"), nullptr);
}

TEST_F(MeshTest, EmptyPartsAndMissingMaterialsDrawNothing) {
  kite::MeshData record = quadRecord(1);
  // Adds an index list with no indices under the id "empty"; such a part gets no index buffer.
  record.indexLists.emplace_back();
  record.partIds.push_back("empty");
  kite::MeshVertexData* data = kite::MeshVertexData::create(record);
  kite::MeshIndexData* empty = data->findIndexDataById("empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getIndexBuffer(), nullptr);

  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  kite::Mesh* withoutIndices = kite::Mesh::create("empty", empty, nullptr);
  withoutIndices->setGLProgramState(stateOf("Shader3DPosition"));
  kite::Mesh* withoutMaterial = kite::Mesh::create("bare", data->getIndexData().at(0), nullptr);
  kite::Mesh* withoutPart = kite::Mesh::create("none", nullptr, nullptr);
  withoutPart->setGLProgramState(stateOf("Shader3DPosition"));
  // Each mesh lacks one thing: indices, a program state, or a part. A global order other than the
  // 5 passed to draw shows that no command was prepared.
  for (kite::Mesh* mesh : {withoutIndices, withoutMaterial, withoutPart}) {
    mesh->draw(renderer, 5, kite::Mat4::IDENTITY, 0, 1, Vec4(1, 1, 1, 1), false);
    EXPECT_NE(mesh->getMeshCommand().getGlobalOrder(), 5.0f) << mesh->getName();
  }
}

TEST_F(MeshTest, TransparencyDecidesQueueBatchingAndDepthWrite) {
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  kite::Mesh* mesh = quadMesh(stateOf("Shader3DPosition"));
  struct Case {
    float alpha;
    bool flag;
    bool force;
    float order;
    bool transparent;
    bool depthWrite;
  };
  // Columns: colour alpha, transparent flag, force flag passed to draw, then the expected order,
  // transparency and depth write. Alpha below one or the flag makes the command transparent, skips
  // batching and gives order 0 instead of 7. Depth write stays off for transparent draws unless
  // forced, as row two shows.
  const Case cases[] = {
      {0.5f, false, false, 0, true, false},
      {0.5f, false, true, 0, true, true},
      {1.0f, true, false, 0, true, false},
      {1.0f, false, false, 7, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " flag " << c.flag << " force " << c.force);
    mesh->setTransparent(c.flag);
    mesh->draw(renderer, 7, kite::Mat4::IDENTITY, 0, 1, Vec4(1, 1, 1, c.alpha), c.force);
    const kite::MeshCommand& command = mesh->getMeshCommand();
    EXPECT_EQ(command.getGlobalOrder(), c.order);
    EXPECT_EQ(command.isTransparent(), c.transparent);
    EXPECT_EQ(command.isSkipBatching(), c.transparent);
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(mesh->getMaterial()->getStateBlock()->isDepthWrite(), c.depthWrite);
    // Cull face stays on in every case, transparent or not.
    EXPECT_TRUE(mesh->getMaterial()->getStateBlock()->isCullFace());
  }
  renderer->clean();
}

TEST_F(MeshTest, MeshesWithoutTexturesShareOneDummy) {
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  // Removing the key first makes the checks below see a dummy created by these meshes, not one
  // left in the cache earlier.
  cache->removeTextureForKey(kite::Mesh::DUMMY_TEXTURE_KEY);
  kite::Mesh* first = quadMesh(stateOf("Shader3DPositionTexture"));
  kite::Mesh* second = quadMesh(stateOf("Shader3DPositionTexture"));
  // Both a null texture and a path that does not load fall back to the same one-pixel-wide
  // texture, which is stored under DUMMY_TEXTURE_KEY.
  first->setTexture(nullptr);
  second->setTexture("no/such/file.png");
  ASSERT_NE(first->getTexture(), nullptr);
  EXPECT_EQ(first->getTexture(), second->getTexture());
  EXPECT_EQ(cache->getTextureForKey(kite::Mesh::DUMMY_TEXTURE_KEY), first->getTexture());
  EXPECT_EQ(first->getTexture()->getPixelsWide(), 1);
  // Every pass of the material carries it.
  EXPECT_EQ(first->getMaterial()->getTechnique()->getPasses().at(0)->getTexture(), first->getTexture());
}

TEST_F(MeshTest, MaterialIdsLeaveTheBlendFunctionOut) {
  kite::GLProgramState* shared = stateOf("Shader3DPositionTexture");
  kite::MeshVertexData* data = kite::MeshVertexData::create(quadRecord(1));
  kite::MeshIndexData* part = data->getIndexData().at(0);
  kite::Mesh* meshes[3];
  for (kite::Mesh*& mesh : meshes) {
    mesh = kite::Mesh::create("quad", part, nullptr);
    mesh->setTexture(nullptr);
  }
  meshes[0]->setGLProgramState(shared);
  meshes[1]->setGLProgramState(shared);
  meshes[2]->setGLProgramState(stateOf("Shader3DPositionTexture"));
  // meshes[0] and meshes[1] share one state, so they share an id. Changing the blend function of
  // meshes[1] keeps that id, while the separate state of meshes[2] gives a different one.
  const uint32_t id = meshes[0]->getMeshCommand().getMaterialID();
  meshes[1]->setBlendFunc(kite::BlendFunc::ADDITIVE);
  EXPECT_EQ(meshes[1]->getMeshCommand().getMaterialID(), id);
  EXPECT_NE(meshes[2]->getMeshCommand().getMaterialID(), id);
  EXPECT_EQ(meshes[1]->getMaterial()->getStateBlock()->getBlendFunc(), kite::BlendFunc::ADDITIVE);

  // Setting the stored function again still reaches the material.
  meshes[1]->getMaterial()->getStateBlock()->setBlendFunc(kite::BlendFunc::DISABLE);
  meshes[1]->setBlendFunc(kite::BlendFunc::ADDITIVE);
  EXPECT_EQ(meshes[1]->getMaterial()->getStateBlock()->getBlendFunc(), kite::BlendFunc::ADDITIVE);
}

TEST_F(MeshTest, SkinnedBoxFollowsTheRootBoneAtTheTimeTheSkinIsSet) {
  kite::NodeData root;
  root.id = "root";
  // Root translated by 10 along x, with a single child "tip" at the identity transform.
  kite::Mat4::createTranslation(10, 0, 0, &root.transform);
  root.children.push_back(new kite::NodeData());
  root.children[0]->id = "tip";
  kite::Skeleton3D* skeleton = kite::Skeleton3D::create({&root});
  skeleton->updateBoneMatrix();
  kite::Mat4 inverseBind;
  kite::Mat4::createTranslation(0, 0, -1, &inverseBind);
  // Tip is listed first, so the first skin bone's highest ancestor in the skin is root, and root
  // is the bone paired with the translating inverse bind pose.
  kite::MeshSkin* skin = kite::MeshSkin::create(skeleton, {"tip", "root"}, {kite::Mat4::IDENTITY, inverseBind});
  ASSERT_NE(skin, nullptr);

  kite::MeshVertexData* data = kite::MeshVertexData::create(quadRecord(1));
  kite::Mesh* mesh = kite::Mesh::create("quad", data->getIndexData().at(0), nullptr);
  // Before a skin is set, the box is the quad's own, reaching x = 1.
  EXPECT_EQ(mesh->getAABB()._max.x, 1.0f);
  mesh->setSkin(skin);
  // The root is the first skin bone's highest ancestor in the skin: root
  // world T(10, 0, 0) × inverse bind T(0, 0, -1).
  EXPECT_EQ(mesh->getAABB()._min.x, 9.0f);
  // Shifting x by 10 turns the quad's max x of 1 into 11 and its min into 9; shifting z by -1
  // gives a min z of -1.
  EXPECT_EQ(mesh->getAABB()._max.x, 11.0f);
  EXPECT_EQ(mesh->getAABB()._min.z, -1.0f);
}

}  // namespace mesh_test
