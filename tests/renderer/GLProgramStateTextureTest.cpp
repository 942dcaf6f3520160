// Program states with real textures on their user samplers: the unit each
// sampler gets is where the texture is bound, and what a draw samples.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/ProgramTestSupport.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureTestSupport.h"
#include "support/DirectorEnder.h"

namespace gl_program_state_texture_test {

using kite::gl;
using kite::GLProgram;
using kite::GLProgramState;
using kite::Texture2D;
using texture_test_support::RenderTarget;
using texture_test_support::Rgba;

// Multiplies two user samplers, so a draw shows both units.
const char* samplingFragmentShader() {
  return R"(
varying vec2 v_texCoord;
uniform sampler2D u_mask;
uniform sampler2D u_detail;
void main() { gl_FragColor = texture2D(u_mask, v_texCoord) * texture2D(u_detail, v_texCoord); }
)";
}

// A 2×2 texture of one colour, with one reference the caller releases.
Texture2D* solidTexture(const Rgba& colour) {
  Texture2D* texture = texture_test_support::solidTexture(colour, 2);
  texture->retain();
  return texture;
}

GLuint boundTexture2D(GLuint unit) {
  GLint active = 0;
  gl.GetIntegerv(GL_ACTIVE_TEXTURE, &active);
  gl.ActiveTexture(GL_TEXTURE0 + unit);
  GLint bound = 0;
  gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  gl.ActiveTexture(static_cast<GLenum>(active));
  return static_cast<GLuint>(bound);
}

class GLProgramStateTextureTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();  // texture uploads check the size limit
    kite::GL::invalidateStateCache();
    kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _program = kite_test::buildProgram(kite_test::samplingVertexShader(), samplingFragmentShader());
    _white = solidTexture({255, 255, 255, 255});
    _red = solidTexture({255, 0, 0, 255});
    _green = solidTexture({0, 255, 0, 255});
    _yellow = solidTexture({255, 255, 0, 255});
  }

  void TearDown() override {
    kite::GLProgramStateCache::destroyInstance();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    for (Texture2D* texture : {_white, _red, _green, _yellow}) texture->release();
    _program->release();
    kite::GL::enableVertexAttribs(0);
  }

  // Applies the state and draws the full quad with it; the colour drawn.
  // Unit 0 holds a green decoy: a sampler left on the default unit draws it.
  Rgba drawWith(GLProgramState* state) {
    RenderTarget target(4);
    kite::GL::bindTexture2DN(0, _green->getName());
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    state->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, 0, const_cast<GLfloat*>(kite_test::kCoverQuadPositions));
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 0, const_cast<GLfloat*>(kite_test::kCoverQuadTexCoords));
    state->apply(kite::Mat4::IDENTITY);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return target.pixel(1, 1);
  }

  GLProgram* _program = nullptr;
  Texture2D* _white = nullptr;
  Texture2D* _red = nullptr;
  Texture2D* _green = nullptr;
  Texture2D* _yellow = nullptr;
};

TEST_F(GLProgramStateTextureTest, SamplersDrawTheirTexturesFromUnitFourUp) {
  GLProgramState* state = GLProgramState::create(_program);
  ASSERT_NE(state, nullptr);
  state->setUniformTexture("u_mask", _yellow);
  state->setUniformTexture("u_detail", _red);
  ASSERT_EQ(state->getTextureUnit("u_mask"), 4);
  ASSERT_EQ(state->getTextureUnit("u_detail"), 5);

  texture_test_support::expectNear(drawWith(state), {255, 0, 0, 255}, 1, "yellow times red");
  EXPECT_EQ(boundTexture2D(4), _yellow->getName());
  EXPECT_EQ(boundTexture2D(5), _red->getName());
  EXPECT_EQ(boundTexture2D(0), _green->getName());
}

TEST_F(GLProgramStateTextureTest, ReplacingATextureKeepsItsUnitAndDrawsTheNewOne) {
  GLProgramState* state = GLProgramState::create(_program);
  state->setUniformTexture("u_mask", _red);
  state->setUniformTexture("u_detail", _white);
  texture_test_support::expectNear(drawWith(state), {255, 0, 0, 255}, 1, "red");

  state->setUniformTexture("u_mask", _yellow);
  EXPECT_EQ(state->getTextureUnit("u_mask"), 4);
  texture_test_support::expectNear(drawWith(state), {255, 255, 0, 255}, 1, "yellow");
  EXPECT_EQ(boundTexture2D(4), _yellow->getName());
}

}  // namespace gl_program_state_texture_test
