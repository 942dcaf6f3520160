/*
 * Tests the GL state cache in kite::GL: each setter compares its argument with what it last sent
 * and calls GL only on a change, deleting a program or texture must make the cache forget it, and
 * invalidateStateCache makes every setter reach GL again. GLCallRecorder counts the calls, and
 * helpers read GL's real state to show the cache wrote through. SetUp starts RenderState so the
 * default state block can be checked, and remembers whether it was already started so TearDown
 * finalizes only what this fixture started. gatherGPUInfo fills the configuration that says
 * whether VAOs are supported.
 */
#include "renderer/GLStateCache.h"

#include <gtest/gtest.h>

#include "base/Configuration.h"
#include "renderer/GLTestSupport.h"
#include "renderer/RenderState.h"

namespace gl_state_cache_test {

using kite::gl;
using kite_test::GLCall;
using kite_test::GLCallRecorder;
namespace GL = kite::GL;

GLint glInteger(GLenum name) {
  GLint value = 0;
  gl.GetIntegerv(name, &value);
  return value;
}

bool attribArrayEnabled(GLuint location) {
  GLint enabled = 0;
  gl.GetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  return enabled != 0;
}

class GLStateCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    // Finalizing a RenderState that was running before this test would break later tests that rely
    // on it.
    renderStateWasInitialized = kite::RenderState::isInitialized();
    kite::RenderState::initialize();
    // Start from no VAO and no attribute arrays, and a cache that knows it.
    GL::invalidateStateCache();
    // Every array disabled, with the cache knowing it, so each test's enable and disable counts
    // start from zero.
    GL::enableVertexAttribs(0);
  }

  // GL back as a fresh context has it: later tests draw with plain GL calls
  // and would blend with what these tests leave on.
  void TearDown() override {
    // Reading the GPU info again restores the configuration that the VAO-less test replaces with
    // its fake extension list.
    kite_test::gatherGPUInfo();
    GL::useProgram(0);
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::bindTexture2DN(0, 0);
    GL::enableVertexAttribs(0);
    GL::invalidateStateCache();
    if (!renderStateWasInitialized) kite::RenderState::finalize();
  }

  bool renderStateWasInitialized = false;
};

TEST_F(GLStateCacheTest, ProgramIsSetOnceAndForgottenWhenDeleted) {
  const GLuint program = gl.CreateProgram();
  GLCallRecorder recorder;

  GL::useProgram(program);
  // The second call matches the remembered program and is dropped.
  GL::useProgram(program);
  EXPECT_EQ(recorder.count(GLCall::UseProgram), 1);

  GL::deleteProgram(program);
  EXPECT_EQ(recorder.count(GLCall::DeleteProgram), 1);

  // GL may hand the same name out again; the cache must not think it current.
  const GLuint next = gl.CreateProgram();
  // The cache forgot the deleted program, so this call reaches GL even when next reuses its name.
  GL::useProgram(next);
  EXPECT_EQ(recorder.count(GLCall::UseProgram), 2);
  GL::useProgram(0);
  GL::deleteProgram(next);
}

TEST_F(GLStateCacheTest, BlendFunctionReachesGLOnlyWhenItChanges) {
  GLCallRecorder recorder;

  GL::blendFunc(GL_ONE, GL_ZERO);
  // The pair GL_ONE, GL_ZERO is handled by disabling blending, with no BlendFunc call.
  EXPECT_EQ(recorder.sequence(), "Disable");
  EXPECT_EQ(recorder.count(GLCall::Disable, GL_BLEND), 1);
  EXPECT_FALSE(gl.IsEnabled(GL_BLEND));

  recorder.clear();
  GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Any other pair enables blending, then sets the function.
  EXPECT_EQ(recorder.sequence(), "Enable BlendFunc");
  EXPECT_EQ(recorder.count(GLCall::Enable, GL_BLEND), 1);
  EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

  recorder.clear();
  GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(recorder.total(), 0u);

  // Only the stored pair is compared: setBlending always reaches GL.
  GL::setBlending(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(recorder.count(GLCall::BlendFunc), 1);
}

TEST_F(GLStateCacheTest, BlendFunctionIsMirroredInTheDefaultStateBlock) {
  using Block = kite::RenderState::StateBlock;
  Block* defaults = Block::getDefaultState();
  ASSERT_NE(defaults, nullptr);

  GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // blendFunc also updates the default state block: blending on, the pair stored, and the RS_BLEND
  // bit cleared while RS_BLEND_FUNC stays set.
  EXPECT_TRUE(defaults->isBlend());
  EXPECT_EQ(defaults->getBlendFunc(), (kite::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  EXPECT_EQ(defaults->getBits() & (Block::RS_BLEND | Block::RS_BLEND_FUNC), Block::RS_BLEND_FUNC);

  GL::blendFunc(GL_ONE, GL_ZERO);
  EXPECT_FALSE(defaults->isBlend());
  // Going back to GL_ONE, GL_ZERO turns blending off in the block and sets RS_BLEND again.
  EXPECT_EQ(defaults->getBits() & Block::RS_BLEND, Block::RS_BLEND);
}

TEST_F(GLStateCacheTest, TexturesAreTrackedPerUnit) {
  GLuint textures[2] = {};
  gl.GenTextures(2, textures);
  GLCallRecorder recorder;

  GL::bindTexture2DN(1, textures[0]);
  // Binding on unit 1 first makes unit 1 active, then binds.
  EXPECT_EQ(recorder.sequence(), "ActiveTexture BindTexture");
  EXPECT_EQ(recorder.count(GLCall::ActiveTexture, GL_TEXTURE1), 1);

  // The same texture on unit 0 is a different binding.
  recorder.clear();
  // bindTexture2D works on unit 0, so unit 0 is activated even though the texture is already bound
  // on unit 1.
  GL::bindTexture2D(textures[0]);
  EXPECT_EQ(recorder.count(GLCall::ActiveTexture, GL_TEXTURE0), 1);
  EXPECT_EQ(recorder.count(GLCall::BindTexture), 1);
  EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(static_cast<GLuint>(glInteger(GL_TEXTURE_BINDING_2D)), textures[0]);

  recorder.clear();
  // Both bindings match what the cache holds per unit, so neither reaches GL.
  GL::bindTexture2D(textures[0]);
  GL::bindTexture2DN(1, textures[0]);
  EXPECT_EQ(recorder.total(), 0u);

  // Another texture on the active unit needs no unit switch.
  GL::bindTexture2D(textures[1]);
  // Unit 0 is still active, so only the bind is sent.
  EXPECT_EQ(recorder.sequence(), "BindTexture");

  GL::deleteTexture(textures[0]);
  GL::deleteTexture(textures[1]);
}

TEST_F(GLStateCacheTest, DeletedTextureIsForgottenOnEveryUnit) {
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  GL::bindTexture2DN(0, texture);
  GL::bindTexture2DN(3, texture);

  GLCallRecorder recorder;
  GL::deleteTexture(texture);
  // Deleting makes no unbind calls on units 0 or 3; only the delete is sent.
  EXPECT_EQ(recorder.sequence(), "DeleteTextures");

  gl.GenTextures(1, &texture);
  recorder.clear();
  GL::bindTexture2DN(3, texture);
  // Unit 3 is still active from the last bind, and the cache no longer holds a texture there, so
  // only the bind goes out, even if GL handed back the same name.
  EXPECT_EQ(recorder.sequence(), "BindTexture");
  GL::bindTexture2DN(0, texture);
  // Unit 0 was forgotten too, so its bind also reaches GL.
  EXPECT_EQ(recorder.count(GLCall::BindTexture), 2);
  GL::deleteTexture(texture);
}

TEST_F(GLStateCacheTest, VertexAttribsTouchOnlyTheArraysThatChange) {
  GLCallRecorder recorder;
  GL::enableVertexAttribs(7);
  // Mask 7 covers locations 0, 1 and 2, all enabled one by one.
  EXPECT_EQ(recorder.count(GLCall::EnableVertexAttribArray), 3);
  EXPECT_EQ(recorder.count(GLCall::DisableVertexAttribArray), 0);

  recorder.clear();
  GL::enableVertexAttribs(3);
  EXPECT_EQ(recorder.count(GLCall::EnableVertexAttribArray), 0);
  // Going from 7 to 3 touches only location 2, the one bit that changed.
  EXPECT_EQ(recorder.count(GLCall::DisableVertexAttribArray), 1);
  EXPECT_EQ(recorder.count(GLCall::DisableVertexAttribArray, 2), 1);
  EXPECT_TRUE(attribArrayEnabled(0));
  EXPECT_TRUE(attribArrayEnabled(1));
  EXPECT_FALSE(attribArrayEnabled(2));

  recorder.clear();
  GL::enableVertexAttribs(3);
  EXPECT_EQ(recorder.total(), 0u);

  // Bits beyond the tracked locations are never acted on.
  GL::enableVertexAttribs(3u | (1u << GL::kMaxVertexAttribs));
  // With the tracked bits unchanged and the higher bit ignored, nothing is sent.
  EXPECT_EQ(recorder.total(), 0u);
  GL::enableVertexAttribs(0);
}

TEST_F(GLStateCacheTest, VertexArrayObjectsBindOnceWhenSupported) {
  // Checked first: without VAO support bindVAO makes no calls, as a later test shows.
  ASSERT_TRUE(kite::Configuration::getInstance()->supportsShareableVAO()) << "the driver offers VAOs";
  ASSERT_NE(gl.BindVertexArrayOES, nullptr);
  GLuint vao = 0;
  gl.GenVertexArraysOES(1, &vao);

  GLCallRecorder recorder;
  GL::bindVAO(vao);
  GL::bindVAO(vao);
  // The second bind matches the cached VAO and is dropped.
  EXPECT_EQ(recorder.count(GLCall::BindVertexArrayOES), 1);
  EXPECT_EQ(static_cast<GLuint>(glInteger(GL_VERTEX_ARRAY_BINDING_OES)), vao);

  // Client attribute arrays belong to no VAO: enabling them unbinds it first.
  recorder.clear();
  GL::enableVertexAttribs(1);
  EXPECT_EQ(recorder.sequence(), "BindVertexArrayOES EnableVertexAttribArray");
  EXPECT_EQ(recorder.count(GLCall::BindVertexArrayOES, 0), 1);
  EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);

  GL::enableVertexAttribs(0);
  gl.DeleteVertexArraysOES(1, &vao);
}

// The driver as one that offers no vertex array objects.
const GLubyte* GL_APIENTRY extensionsWithoutVAO(GLenum name) {
  // Replaces glGetString so the extension list read while gathering GPU info names no VAO
  // extension.
  if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>("GL_OES_mapbuffer GL_OES_depth24");
  return reinterpret_cast<const GLubyte*>("");
}

TEST_F(GLStateCacheTest, WithoutVAOSupportBindVAONeverCallsGL) {
  // Only GetString is swapped, and only while gatherGPUInfo runs; the real table is put back
  // before any other GL call.
  const kite::GLFunctions real = gl;
  gl.GetString = extensionsWithoutVAO;
  kite_test::gatherGPUInfo();
  gl = real;
  ASSERT_FALSE(kite::Configuration::getInstance()->supportsShareableVAO());

  GLCallRecorder recorder;
  // Without VAO support neither bind reaches GL, zero included.
  GL::bindVAO(5);
  GL::bindVAO(0);
  EXPECT_EQ(recorder.total(), 0u);

  GL::enableVertexAttribs(5);
  // Mask 5 enables locations 0 and 2, with no VAO unbind in front.
  EXPECT_EQ(recorder.sequence(), "EnableVertexAttribArray EnableVertexAttribArray");
  EXPECT_TRUE(attribArrayEnabled(0));
  EXPECT_TRUE(attribArrayEnabled(2));
  GL::enableVertexAttribs(0);
}

TEST_F(GLStateCacheTest, InvalidatedCacheReachesGLAgainButKeepsTheActiveUnit) {
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  const GLuint program = gl.CreateProgram();
  GL::useProgram(program);
  GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
  GL::bindTexture2DN(2, texture);

  GL::invalidateStateCache();
  GLCallRecorder recorder;
  GL::useProgram(program);
  GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
  GL::bindTexture2DN(2, texture);
  EXPECT_EQ(recorder.count(GLCall::UseProgram), 1);
  EXPECT_EQ(recorder.count(GLCall::BlendFunc), 1);
  EXPECT_EQ(recorder.count(GLCall::BindTexture), 1);
  // After invalidation the program, blend function and texture are sent again, yet unit 2 stays
  // known as active, so no ActiveTexture call is needed.
  EXPECT_EQ(recorder.count(GLCall::ActiveTexture), 0);

  GL::useProgram(0);
  GL::deleteProgram(program);
  GL::deleteTexture(texture);
}

// Arrays and a VAO GL still has from before the invalidation are set again,
// not taken for GL's defaults.
TEST_F(GLStateCacheTest, InvalidatedCacheSetsEveryArrayAndUnbindsTheVAOAgain) {
  // Mask 0b101 leaves locations 0 and 2 enabled in GL before the cache forgets them.
  GL::enableVertexAttribs(0b101);
  GL::invalidateStateCache();
  GLCallRecorder recorder;
  GL::enableVertexAttribs(1);
  EXPECT_TRUE(attribArrayEnabled(0));
  EXPECT_FALSE(attribArrayEnabled(2)) << "left on, it would read a buffer or client memory long gone";
  // With the enabled arrays unknown, every tracked location gets an explicit enable or disable,
  // one call each.
  EXPECT_EQ(recorder.count(GLCall::EnableVertexAttribArray) + recorder.count(GLCall::DisableVertexAttribArray),
            GL::kMaxVertexAttribs);

  ASSERT_TRUE(kite::Configuration::getInstance()->supportsShareableVAO()) << "the driver offers VAOs";
  GLuint vao = 0;
  gl.GenVertexArraysOES(1, &vao);
  // Bound directly through GL, behind the cache's back.
  gl.BindVertexArrayOES(vao);
  GL::invalidateStateCache();
  GL::enableVertexAttribs(0b11);
  // After invalidation, enabling arrays unbinds the VAO first, even one the cache never bound.
  EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
  EXPECT_TRUE(attribArrayEnabled(1)) << "enabled outside the VAO";
  GL::enableVertexAttribs(0);
  gl.DeleteVertexArraysOES(1, &vao);
}

}  // namespace gl_state_cache_test
