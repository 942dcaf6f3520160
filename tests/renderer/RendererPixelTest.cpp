// Quads drawn through the renderer land where their transforms put them,
// in their own colours, read back from an offscreen frame buffer.
#include <gtest/gtest.h>

#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgramCache.h"
#include "renderer/RendererTestSupport.h"

namespace renderer_pixel_test {

using kite::gl;
using kite::Mat4;
using kite_test::QuadBatch;

class RendererPixelTest : public kite_test::RendererFixture {
 protected:
  static constexpr int kSize = 16;

  void SetUp() override {
    RendererFixture::SetUp();
    if (HasFatalFailure()) return;
    // Quads arrive in world space; identity projection makes that clip space.
    kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFramebuffer);
    gl.GetIntegerv(GL_VIEWPORT, _previousViewport);
    gl.GenTextures(1, &_target);
    kite::GL::bindTexture2D(_target);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _target, 0);
    ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gl.Viewport(0, 0, kSize, kSize);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);

    // White, so the vertex colour is what shows.
    gl.GenTextures(1, &_white);
    kite::GL::bindTexture2D(_white);
    const GLubyte white[4] = {255, 255, 255, 255};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  void TearDown() override {
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFramebuffer));
    gl.Viewport(_previousViewport[0], _previousViewport[1], _previousViewport[2], _previousViewport[3]);
    gl.DeleteFramebuffers(1, &_framebuffer);
    kite::GL::deleteTexture(_target);
    kite::GL::deleteTexture(_white);
    RendererFixture::TearDown();
  }

  void expectPixel(int x, int y, const kite::Color4B& colour) {
    GLubyte pixel[4] = {};
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], colour.r) << "at " << x << ", " << y;
    EXPECT_EQ(pixel[1], colour.g) << "at " << x << ", " << y;
    EXPECT_EQ(pixel[2], colour.b) << "at " << x << ", " << y;
    EXPECT_EQ(pixel[3], colour.a) << "at " << x << ", " << y;
  }

  GLuint _white = 0;

 private:
  GLint _previousFramebuffer = 0;
  GLint _previousViewport[4] = {};
  GLuint _target = 0;
  GLuint _framebuffer = 0;
};

TEST_F(RendererPixelTest, TwoColouredQuadsLandWhereTheirTransformsPutThem) {
  const kite::Color4B red(255, 0, 0, 255);
  const kite::Color4B blue(0, 0, 255, 255);
  // Unit quads: moved to the bottom-left quarter of clip space, or left in
  // the top-right one.
  Mat4 bottomLeft = Mat4::IDENTITY;
  bottomLeft.m[12] = -1;
  bottomLeft.m[13] = -1;
  Mat4 topRight = Mat4::IDENTITY;
  QuadBatch redQuad(1, red);
  QuadBatch blueQuad(1, blue);
  kite::GLProgramState* noMVP =
      kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
  ASSERT_NE(noMVP, nullptr);
  redQuad.init(noMVP, _white, 0, bottomLeft);
  blueQuad.init(noMVP, _white, 0, topRight);
  renderer->addCommand(&redQuad.command);
  renderer->addCommand(&blueQuad.command);

  kite_test::GLCallRecorder recorder;
  renderer->render();
  EXPECT_EQ(recorder.count(kite_test::GLCall::DrawElements), 1) << "one material, one draw";

  expectPixel(2, 2, red);
  expectPixel(6, 6, red);
  expectPixel(10, 10, blue);
  expectPixel(14, 14, blue);
  expectPixel(2, 14, kite::Color4B(0, 0, 0, 0));
  expectPixel(14, 2, kite::Color4B(0, 0, 0, 0));
}

}  // namespace renderer_pixel_test
