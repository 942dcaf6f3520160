/*
 * Checks how materials, techniques and passes wrap a GL program state, and how meshes and mesh
 * commands draw through them, on a live GL context. Each test gets the fixture's program and a
 * retained state over it. setVAOSupport gathers the configuration again with or without vertex
 * array objects, so binding and drawing are checked both ways. makePart builds the vertex layout
 * whose offsets and stride the binding tests expect, and recorded GL calls show what each bind or
 * draw issues.
 */
#include "renderer/Material.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "3d/Mesh.h"
#include "3d/MeshIndexData.h"
#include "3d/MeshVertexData.h"
#include "base/AutoreleasePool.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/MeshCommand.h"
#include "renderer/Pass.h"
#include "renderer/ProgramTestSupport.h"
#include "renderer/Renderer.h"
#include "renderer/Technique.h"
#include "renderer/VertexAttribBinding.h"
#include "renderer/VertexIndexBuffer.h"
#include "support/DirectorEnder.h"

namespace material_test {

using kite::gl;
using kite::GLProgramState;
using kite::Mat4;
using kite::Pass;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

// Installed as gl.GetString only while setVAOSupport gathers the configuration without support.
const GLubyte* extensionsWithoutVAO(GLenum name) {
  if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>("");
  return reinterpret_cast<const GLubyte*>("");
}

// Reads the configuration again, with or without the driver's vertex array
// objects.
void setVAOSupport(bool supported) {
  // The whole function table is copied so that the swapped GetString is seen only by the
  // gathering; everything after it talks to the real driver again.
  const kite::GLFunctions real = gl;
  if (!supported) gl.GetString = extensionsWithoutVAO;
  kite_test::gatherGPUInfo();
  gl = real;
  kite::GL::invalidateStateCache();
}

class MaterialTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  // Each test starts with full support, whatever the test before it turned off, and with a default
  // render state rebuilt from scratch.
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    setVAOSupport(true);
    kite::RenderState::finalize();
    kite::RenderState::initialize();
    // A known baseline that the pass tests measure against: culling off and depth writes off, so
    // any change they see comes from a state block.
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_ONE, GL_ZERO);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    // These direct gl calls bypass the state cache, so it is dropped to keep it from skipping
    // later calls against stale values.
    kite::GL::invalidateStateCache();
    _program = kite_test::buildProgram(kite_test::uniformsVertexShader(), kite_test::uniformsFragmentShader());
    _state = GLProgramState::create(_program);
    // Held by the fixture so it outlives the pool clears the tests make; TearDown lets it go
    // before clearing the pool.
    _state->retain();
  }

  void TearDown() override {
    _state->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    kite::GLProgramStateCache::destroyInstance();
    _program->release();
    // Turns off every attribute array a test left enabled, so the next test sees none enabled.
    kite::GL::enableVertexAttribs(0);
    setVAOSupport(true);
  }

  // A part whose vertices hold a position (12 bytes), a blend weight the
  // program does not declare (16 bytes) and texture coordinates (8 bytes).
  kite::MeshIndexData* makePart() {
    kite::MeshData record;
    // Each entry gives a size, a type, an attribute location and its bytes: the stride is 12 + 16
    // + 8 = 36, and the texture coordinates start at 12 + 16 = 28.
    record.attributes = {{3, GL_FLOAT, 0, 12}, {4, GL_FLOAT, 7, 16}, {2, GL_FLOAT, 2, 8}};
    // Three vertices of nine floats each, 36 bytes apiece, for the single triangle.
    record.vertices.assign(27, 0.0f);
    record.indexLists = {{0, 1, 2}};
    record.partIds = {"part"};
    kite::MeshVertexData* owner = kite::MeshVertexData::create(record);
    // Kept in _owners for the fixture's lifetime, so the returned part stays valid through the
    // test.
    _owners.pushBack(owner);
    return owner->getIndexData().at(0);
  }

  kite::GLProgram* _program = nullptr;
  GLProgramState* _state = nullptr;
  kite::Vector<kite::MeshVertexData*> _owners;
};

TEST_F(MaterialTest, MaterialHoldsOneTechniqueOfOnePassOnTheState) {
  // A null state yields no material at all.
  EXPECT_EQ(kite::Material::createWithGLStateProgram(nullptr), nullptr);

  kite::Material* material = kite::Material::createWithGLStateProgram(_state);
  ASSERT_NE(material, nullptr);
  ASSERT_EQ(material->getTechniques().size(), 1);
  kite::Technique* technique = material->getTechnique();
  EXPECT_EQ(technique, material->getTechniques().at(0));
  ASSERT_EQ(technique->getPasses().size(), 1);
  Pass* pass = technique->getPasses().at(0);
  EXPECT_EQ(pass->getGLProgramState(), _state);
  // A pass has no binding until a mesh gives it a part.
  EXPECT_EQ(pass->getVertexAttribBinding(), nullptr);
}

TEST_F(MaterialTest, PassesPutBackWhatTheyDoNotSet) {
  kite::Material* material = kite::Material::createWithGLStateProgram(_state);
  Pass* culling = material->getTechnique()->getPasses().at(0);
  culling->getStateBlock()->setCullFace(true);
  // A second technique of the same material, whose pass sets no culling of its own.
  Pass* plain = kite::Technique::createWithGLProgramState(material, _state)->getPasses().at(0);

  culling->bind(Mat4::IDENTITY);
  EXPECT_TRUE(gl.IsEnabled(GL_CULL_FACE));
  {
    GLCallRecorder recorder;
    // Binding again when the state already matches issues no Enable or Disable.
    culling->bind(Mat4::IDENTITY);
    EXPECT_EQ(recorder.count(GLCall::Enable) + recorder.count(GLCall::Disable), 0);
  }
  // The plain pass turns culling back off, because the culling pass left it on and the default is
  // off.
  plain->bind(Mat4::IDENTITY);
  EXPECT_FALSE(gl.IsEnabled(GL_CULL_FACE));

  // A material's own block applies under its passes; unbind puts it back.
  material->getStateBlock()->setDepthWrite(true);
  plain->bind(Mat4::IDENTITY);
  GLboolean depthWrite = GL_FALSE;
  gl.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
  EXPECT_EQ(depthWrite, GL_TRUE);
  plain->unbind();
  gl.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
  EXPECT_EQ(depthWrite, GL_FALSE);
  // The default block itself is never changed by these binds.
  EXPECT_EQ(kite::RenderState::StateBlock::getDefaultState()->getBits(), 0u);
}

TEST_F(MaterialTest, BindingIsSharedPerPartAndStateAndSkipsUndeclaredAttributes) {
  for (bool vao : {false, true}) {
    setVAOSupport(vao);
    // Shared vertex array objects may be unsupported by the driver; that round is then skipped.
    if (vao && !kite::Configuration::getInstance()->supportsShareableVAO()) continue;
    SCOPED_TRACE(vao ? "with vertex array objects" : "without vertex array objects");
    kite::MeshIndexData* part = makePart();
    GLProgramState* state = GLProgramState::create(_program);

    kite::VertexAttribBinding* binding = kite::VertexAttribBinding::create(part, state);
    ASSERT_NE(binding, nullptr);
    // The binding is looked up by the pair of part and state: the same pair gives the same object,
    // a new state gives a new one.
    EXPECT_EQ(kite::VertexAttribBinding::create(part, state), binding);
    EXPECT_NE(kite::VertexAttribBinding::create(part, GLProgramState::create(_program)), binding);
    EXPECT_EQ(binding->getVAO() != 0, vao);
    // Position and texture coordinates; the program's normal has no data.
    EXPECT_EQ(binding->getVertexAttribsFlags(), 0b101u);

    binding->bind();
    void* offset = nullptr;
    GLint stride = 0;
    gl.GetVertexAttribPointerv(2, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    gl.GetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    EXPECT_EQ(reinterpret_cast<intptr_t>(offset), 28);
    EXPECT_EQ(stride, 36);
    GLint enabled = 0;
    gl.GetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    gl.GetVertexAttribiv(6, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    // Location 6 is never enabled, since no attribute of the part or the program sits there.
    EXPECT_EQ(enabled, GL_FALSE);
    binding->unbind();
    // Clears the pool so that objects made this round do not carry into the next configuration.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
}

TEST_F(MaterialTest, MeshGivesEachPassABindingOfItsPart) {
  kite::MeshIndexData* part = makePart();
  kite::Mesh* mesh = kite::Mesh::create("body", part, nullptr);
  mesh->setGLProgramState(_state);
  ASSERT_NE(mesh->getMaterial(), nullptr);
  Pass* pass = mesh->getMaterial()->getTechnique()->getPasses().at(0);
  // The pass's binding is the shared one for this part and state, not a copy.
  EXPECT_EQ(pass->getVertexAttribBinding(), kite::VertexAttribBinding::create(part, _state));
  EXPECT_EQ(part->getMeshVertexData()->findIndexDataById("part"), part);
  EXPECT_EQ(part->getMeshVertexData()->findIndexDataById("other"), nullptr);
  EXPECT_TRUE(part->getMeshVertexData()->hasAttribute(7));
}

TEST_F(MaterialTest, MeshCommandDrawsEveryPassOfItsMaterial) {
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  kite::MeshIndexData* part = makePart();
  kite::Mesh* mesh = kite::Mesh::create("body", part, nullptr);
  mesh->setGLProgramState(_state);
  kite::Material* material = mesh->getMaterial();
  kite::Technique* technique = material->getTechnique();

  kite::MeshCommand& command = mesh->getMeshCommand();
  command.init(0, material, part->getVertexBuffer()->getVBO(), part->getIndexBuffer()->getVBO(), GL_TRIANGLES,
               GL_UNSIGNED_SHORT, 3, Mat4::IDENTITY, 0);
  renderer->clearDrawStats();
  GLCallRecorder recorder;
  command.preBatchDraw();
  // Given a material, preBatchDraw issues no GL calls at all.
  EXPECT_EQ(recorder.total(), 0u);
  command.batchDraw();
  command.postBatchDraw();
  command.execute();
  // One pass, drawn once by batchDraw and once by execute: two batches of three indices, six
  // vertices.
  EXPECT_EQ(recorder.count(GLCall::DrawElements), 2);
  EXPECT_EQ(renderer->getDrawnBatches(), 2u);
  EXPECT_EQ(renderer->getDrawnVertices(), 6u);
  EXPECT_EQ(technique->getPasses().size(), 1);
}

TEST_F(MaterialTest, MeshCommandWithoutVAOsBindsOnEveryBatch) {
  setVAOSupport(false);
  kite::MeshIndexData* part = makePart();
  float positions[3] = {};
  _state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 36, positions);
  kite::RenderState::StateBlock* block = kite::RenderState::StateBlock::create();
  block->setCullFace(true);

  kite::MeshCommand command;
  command.init(0, 7, _state, block, part->getVertexBuffer()->getVBO(), part->getIndexBuffer()->getVBO(),
               GL_TRIANGLES, GL_UNSIGNED_SHORT, 3, Mat4::IDENTITY, 0);
  GLCallRecorder recorder;
  for (int batch = 0; batch < 2; ++batch) {
    recorder.clear();
    command.preBatchDraw();
    // Without vertex array objects, every batch binds the vertex and index buffers and sets
    // attribute 0's pointer again.
    EXPECT_EQ(recorder.count(GLCall::BindBuffer), 2) << batch;
    EXPECT_EQ(recorder.count(GLCall::VertexAttribPointer, 0), 1) << batch;
    command.batchDraw();
    // The command's own state block applies only between batchDraw and postBatchDraw.
    EXPECT_TRUE(gl.IsEnabled(GL_CULL_FACE));
    command.postBatchDraw();
    EXPECT_FALSE(gl.IsEnabled(GL_CULL_FACE));
  }
  EXPECT_EQ(command.getVAO(), 0u);
}

TEST_F(MaterialTest, MeshCommandWithVAOsBuildsOneOnce) {
  if (!kite::Configuration::getInstance()->supportsShareableVAO()) GTEST_SKIP() << "no vertex array objects";
  kite::MeshIndexData* part = makePart();
  float positions[3] = {};
  _state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 36, positions);

  kite::MeshCommand command;
  command.init(0, 7, _state, nullptr, part->getVertexBuffer()->getVBO(), part->getIndexBuffer()->getVBO(),
               GL_TRIANGLES, GL_UNSIGNED_SHORT, 3, Mat4::IDENTITY, 0);
  GLCallRecorder recorder;
  command.preBatchDraw();
  command.postBatchDraw();
  command.preBatchDraw();
  command.postBatchDraw();
  // The first round builds the vertex array object and sets the pointer; the second round reuses
  // it and records neither call.
  EXPECT_EQ(recorder.count(GLCall::GenVertexArraysOES), 1);
  EXPECT_EQ(recorder.count(GLCall::VertexAttribPointer), 1);
  EXPECT_NE(command.getVAO(), 0u);
}

}  // namespace material_test
