/*
 * Tests GLProgramState, the per-program store of user uniform and attribute values, against a live
 * GL context, using GLCallRecorder to count the GL calls each apply step makes. SetUp builds two
 * programs: one with no user uniforms and one with eleven user uniforms and three user attributes.
 * The tests check that values are kept by name, that samplers take units from four upward, that
 * each value is sent with the setter for its type and skipped when unchanged, that clone copies
 * without sharing, and that the cache keeps one state per program. TearDown destroys the cache and
 * drains the autorelease pool before dropping the fixture's program references, so the states let
 * go of their programs first.
 */
#include "renderer/GLProgramState.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/ProgramTestSupport.h"
#include "support/DirectorEnder.h"

namespace gl_program_state_test {

using kite::gl;
using kite::GLProgram;
using kite::GLProgramState;
using kite::GLProgramStateCache;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

class GLProgramStateTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    // Earlier tests may leave GL state the cache believes it still holds; forgetting it makes the
    // call counts below depend only on each test's own steps.
    kite::GL::invalidateStateCache();
    // Unit 0 active, as in a new context: the cache never activates the unit
    // it activated last, and the tests read which units get activated.
    kite::GL::bindTexture2DN(0, 0);
    // Each program comes back with a reference the fixture owns and gives up in TearDown.
    _plain = kite_test::buildProgram(kite_test::plainVertexShader(), kite_test::plainFragmentShader());
    _uniforms = kite_test::buildProgram(kite_test::uniformsVertexShader(), kite_test::uniformsFragmentShader());
  }

  void TearDown() override {
    // Cached states must go before the programs they hold are released below.
    GLProgramStateCache::destroyInstance();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    _plain->release();
    _uniforms->release();
  }

  // Reads the uniform back from GL rather than from the state, so it shows what apply really sent.
  float uniformFloat(GLProgram* program, const char* name) {
    // Sixteen floats leave room for any uniform type up to a mat4; only the first component is
    // returned.
    float value[16] = {};
    gl.GetUniformfv(program->getProgram(), program->getUniformLocation(name), value);
    return value[0];
  }

  GLProgram* _plain = nullptr;
  GLProgram* _uniforms = nullptr;
};

TEST_F(GLProgramStateTest, HoldsAValueForEveryUserUniformAndAttribute) {
  GLProgramState* state = GLProgramState::create(_uniforms);
  ASSERT_NE(state, nullptr);
  // Only user uniforms and attributes get a value: built-ins such as KT_MVPMatrix, and a_color,
  // have none, and unknown names give null.
  EXPECT_EQ(state->getUniformCount(), 11);
  EXPECT_EQ(state->getVertexAttribCount(), 3);
  EXPECT_NE(state->getUniformValue("u_color"), nullptr);
  EXPECT_EQ(state->getUniformValue("KT_MVPMatrix"), nullptr);
  EXPECT_EQ(state->getUniformValue("u_missing"), nullptr);
  EXPECT_NE(state->getVertexAttribValue("a_normal"), nullptr);
  EXPECT_EQ(state->getVertexAttribValue("a_color"), nullptr);

  // A null program yields no state, and a program with no user uniforms yields an empty one, not a
  // failure.
  EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
  EXPECT_EQ(GLProgramState::create(_plain)->getUniformCount(), 0);
}

TEST_F(GLProgramStateTest, SamplersTakeUnitsFromFourAndKeepThem) {
  GLProgramState* state = GLProgramState::create(_uniforms);
  state->setUniformTexture("u_mask", 11u);
  state->setUniformTexture("u_detail", 12u);
  // Setting u_mask again replaces its texture but keeps unit 4 rather than taking unit 6.
  state->setUniformTexture("u_mask", 13u);
  // An unknown sampler name is ignored and never takes a unit, so it reports -1.
  state->setUniformTexture("u_missing", 14u);
  EXPECT_EQ(state->getTextureUnit("u_mask"), 4);
  EXPECT_EQ(state->getTextureUnit("u_detail"), 5);
  EXPECT_EQ(state->getTextureUnit("u_missing"), -1);

  GLCallRecorder recorder;
  state->apply(kite::Mat4::IDENTITY);
  // Unit 4 now holds the replaced texture 13, unit 5 texture 12.
  std::vector<std::pair<int64_t, int64_t>> bound;
  int64_t activeUnit = -1;
  // Tracks the active unit from each ActiveTexture call so each BindTexture can be paired with the
  // unit it lands on; names from 11 up are this test's textures.
  for (const auto& call : recorder.calls()) {
    if (call.call == GLCall::ActiveTexture) activeUnit = call.args[0] - GL_TEXTURE0;
    if (call.call == GLCall::BindTexture && call.args[1] >= 11) bound.emplace_back(activeUnit, call.args[1]);
  }
  // Only two binds: the replaced texture 11 never reaches GL and the unknown name 14 takes no
  // unit.
  EXPECT_EQ(bound, (std::vector<std::pair<int64_t, int64_t>>{{4, 13}, {5, 12}}));

  GLint unit = -1;
  // apply also points each sampler uniform at its unit, which GL reports back.
  gl.GetUniformiv(_uniforms->getProgram(), _uniforms->getUniformLocation("u_mask"), &unit);
  EXPECT_EQ(unit, 4);
  gl.GetUniformiv(_uniforms->getProgram(), _uniforms->getUniformLocation("u_detail"), &unit);
  EXPECT_EQ(unit, 5);
}

TEST_F(GLProgramStateTest, AppliesEachValueWithTheSetterOfItsType) {
  GLProgramState* state = GLProgramState::create(_uniforms);
  const float weights[3] = {0.25f, 0.5f, 0.75f};
  kite::Mat4 matrix;
  matrix.m[12] = 7.0f;
  state->setUniformFloat("u_alpha", 0.5f);
  state->setUniformVec3("u_tint", kite::Vec3(1, 2, 3));
  state->setUniformVec4("u_color", kite::Vec4(4, 5, 6, 7));
  state->setUniformMat4("u_matrix", matrix);
  state->setUniformFloatv("u_weights", 3, weights);
  state->getUniformValue("u_mode")->setInt(2);
  state->getUniformValue("u_offset")->setVec2(kite::Vec2(8, 9));
  // setMat4 stores a mat4 value in a mat3 uniform; the count of UniformMatrix3fv below shows no
  // mat3 call results.
  state->getUniformValue("u_rotation")->setMat4(matrix);  // a mat3 is never sent
  // u_sky is bound as a cube map, as the count of GL_TEXTURE_CUBE_MAP binds below shows.
  state->setUniformTexture("u_sky", 21u);

  GLCallRecorder recorder;
  state->applyUniforms();
  // Each stored value goes out through the one glUniform call of its own type.
  EXPECT_EQ(recorder.count(GLCall::Uniform1f), 1);
  EXPECT_EQ(recorder.count(GLCall::Uniform1fv), 1);
  EXPECT_EQ(recorder.count(GLCall::Uniform2f), 1);
  EXPECT_EQ(recorder.count(GLCall::Uniform3f), 1);
  EXPECT_EQ(recorder.count(GLCall::Uniform4f), 1);
  EXPECT_EQ(recorder.count(GLCall::UniformMatrix4fv), 1);
  EXPECT_EQ(recorder.count(GLCall::UniformMatrix3fv), 0);
  EXPECT_EQ(recorder.count(GLCall::BindTexture, GL_TEXTURE_CUBE_MAP), 1);

  float read[16] = {};
  gl.GetUniformfv(_uniforms->getProgram(), _uniforms->getUniformLocation("u_weights"), read);
  EXPECT_FLOAT_EQ(read[0], 0.25f);
  gl.GetUniformfv(_uniforms->getProgram(), _uniforms->getUniformLocation("u_color"), read);
  EXPECT_FLOAT_EQ(read[3], 7.0f);
  gl.GetUniformfv(_uniforms->getProgram(), _uniforms->getUniformLocation("u_matrix"), read);
  EXPECT_FLOAT_EQ(read[12], 7.0f);

  // Unchanged values cost nothing the second time.
  recorder.clear();
  // Only the vec4 and mat4 counts are checked on the second pass.
  state->applyUniforms();
  EXPECT_EQ(recorder.count(GLCall::Uniform4f) + recorder.count(GLCall::UniformMatrix4fv), 0);
}

TEST_F(GLProgramStateTest, CallbackValuesAreCalledWithTheirUniform) {
  GLProgramState* state = GLProgramState::create(_uniforms);
  std::string seen;
  // The callback is given the program and the uniform's table entry, so the name it records proves
  // which uniform it was called for.
  state->getUniformValue("u_alpha")->setCallback(
      [&seen](GLProgram*, GLProgram::Uniform* uniform) { seen = uniform->name; });
  state->applyUniforms();
  EXPECT_EQ(seen, "u_alpha");
}

TEST_F(GLProgramStateTest, WithoutUserValuesOnlyTheProgramAndBuiltinsApply) {
  GLProgramState* state = GLProgramState::create(_plain);
  GLCallRecorder recorder;
  // With no user values, apply makes the program current and sends the built-in matrices, and
  // nothing else.
  state->apply(kite::Mat4::IDENTITY);
  EXPECT_EQ(recorder.count(GLCall::UseProgram), 1);
  EXPECT_GE(recorder.count(GLCall::UniformMatrix4fv), 1);
  EXPECT_EQ(recorder.count(GLCall::VertexAttribPointer), 0);
  EXPECT_EQ(recorder.count(GLCall::EnableVertexAttribArray), 0);
  EXPECT_EQ(recorder.count(GLCall::DisableVertexAttribArray), 0);
  EXPECT_EQ(recorder.count(GLCall::Uniform1f) + recorder.count(GLCall::Uniform4f), 0);
}

TEST_F(GLProgramStateTest, AttributesSetOnTheStateAreEnabledAndPointed) {
  GLProgramState* state = GLProgramState::create(_plain);
  // Starting with every array disabled makes the enable that applyAttributes needs show up in the
  // counts.
  kite::GL::enableVertexAttribs(0);
  float vertices[12] = {};
  state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 12, vertices);
  // An unknown attribute is ignored, so the flags hold only bit 0, the location of a_position.
  state->setVertexAttribPointer("a_missing", 3, GL_FLOAT, GL_FALSE, 12, vertices);
  EXPECT_EQ(state->getVertexAttribsFlags(), 1u);

  GLCallRecorder recorder;
  // Passing true both enables the arrays named in the flags and points them.
  state->applyAttributes(true);
  EXPECT_EQ(recorder.count(GLCall::EnableVertexAttribArray), 1);
  EXPECT_EQ(recorder.count(GLCall::EnableVertexAttribArray, 0), 1);
  EXPECT_EQ(recorder.count(GLCall::VertexAttribPointer), 1);
  EXPECT_EQ(recorder.count(GLCall::VertexAttribPointer, 0), 1);

  recorder.clear();
  // With false the arrays are left as they are and only the pointers are set again.
  state->applyAttributes(false);
  EXPECT_EQ(recorder.sequence(), "VertexAttribPointer");
}

TEST_F(GLProgramStateTest, CloneCopiesValuesAndSharesNothingMutable) {
  struct FakeNode {};
  GLProgramState* source = GLProgramState::create(_uniforms);
  FakeNode node;
  // Only the address is stored, so an empty struct stands in for a node.
  source->setNodeBinding(reinterpret_cast<kite::Node*>(&node));
  source->setUniformFloat("u_alpha", 0.25f);
  source->setUniformTexture("u_mask", 31u);
  float vertices[4] = {};
  source->setVertexAttribPointer("a_normal", 3, GL_FLOAT, GL_FALSE, 12, vertices);

  GLProgramState* copy = source->clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getGLProgram(), _uniforms);
  // The node binding is not carried over: the copy starts unbound.
  EXPECT_EQ(copy->getNodeBinding(), nullptr);
  EXPECT_EQ(copy->getVertexAttribsFlags(), source->getVertexAttribsFlags());
  // The copy keeps the source's sampler unit for u_mask.
  EXPECT_EQ(copy->getTextureUnit("u_mask"), 4);

  copy->setUniformFloat("u_alpha", 0.75f);
  copy->setUniformTexture("u_detail", 32u);
  // Each state owns its own value objects, so changing the copy leaves the source's value alone.
  EXPECT_NE(copy->getUniformValue("u_alpha"), source->getUniformValue("u_alpha"));
  // A sampler added to the copy takes no unit in the source.
  EXPECT_EQ(source->getTextureUnit("u_detail"), -1);

  // Both states drive the same GL program, so GL holds whichever state applied last.
  copy->applyUniforms();
  EXPECT_FLOAT_EQ(uniformFloat(_uniforms, "u_alpha"), 0.75f);
  source->applyUniforms();
  EXPECT_FLOAT_EQ(uniformFloat(_uniforms, "u_alpha"), 0.25f);

  // The copy keeps the program alive by itself.
  const unsigned int before = _uniforms->getReferenceCount();
  // Traced: clearing the pool frees the source, whose only reference was the pool's, so the
  // program drops by one; the clone was also autoreleased, and this retain keeps it alive until
  // the release below frees it and drops the program again.
  copy->retain();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(_uniforms->getReferenceCount(), before - 1);
  copy->release();
  EXPECT_EQ(_uniforms->getReferenceCount(), before - 2);
}

TEST_F(GLProgramStateTest, CacheSharesOneStatePerProgram) {
  GLProgramState* first = GLProgramState::getOrCreateWithGLProgram(_plain);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(_plain), first);
  EXPECT_NE(GLProgramState::getOrCreateWithGLProgram(_uniforms), first);
  // A null program gets no state and leaves the cache untouched.
  EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(nullptr), nullptr);
  // The cache's reference is the only one: nothing was autoreleased.
  EXPECT_EQ(first->getReferenceCount(), 1u);

  GLProgramState* own = GLProgramState::create(_plain);
  // Adding a state for a program that already has one replaces the cached entry and retains the
  // new state: the pool's reference plus the cache's makes two.
  GLProgramStateCache::getInstance()->addGLProgramState(_plain, own);
  EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(_plain), own);
  EXPECT_EQ(own->getReferenceCount(), 2u);

  // Emptying the cache drops its reference; the next lookup builds a new state instead of
  // returning own.
  GLProgramStateCache::getInstance()->removeAllGLProgramState();
  EXPECT_EQ(own->getReferenceCount(), 1u);
  EXPECT_NE(GLProgramState::getOrCreateWithGLProgram(_plain), own);
}

TEST_F(GLProgramStateTest, ProgramsByKeyShareTheirState) {
  // The key is a built-in program name, so the lookup goes through GLProgramCache to reach a
  // program.
  const char* key = kite::GLProgramCache::getBuiltInKey(kite::GLProgramCache::POSITION_TEXTURE_COLOR);
  GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(key);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->getGLProgram(), kite::GLProgramCache::getInstance()->getGLProgram(key));
  EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName(key), state);
  // A name with no program behind it yields null.
  EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("no such program"), nullptr);
}

}  // namespace gl_program_state_test
