// What a camera does to GL before its scene is visited: the frame buffer
// and viewport it applies and the depth-only clear.
#include <gtest/gtest.h>

#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/Camera.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GLTestSupport.h"
#include "support/DirectorEnder.h"

namespace camera_draw_test {

using kite::Camera;
using kite::gl;
using kite::experimental::FrameBuffer;
using kite::experimental::Viewport;

// Needs a GL context. SetUp records the bound frame buffer and the viewport, and TearDown puts
// them back, so each test leaves the screen target as it found it.
class CameraDrawTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    kite_test::gatherGPUInfo();
    // The state cache is invalidated here and again in TearDown, so no test starts from cached
    // state another test left behind.
    kite::GL::invalidateStateCache();
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    camera = Camera::create();
  }

  void TearDown() override {
    // Draining the current pool lets go of the camera and frame buffers that create() handed out,
    // before the GL state is restored.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Undoes the position attribute that the drawing test enables.
    kite::GL::enableVertexAttribs(0);
    kite::GL::invalidateStateCache();
  }

  // Reads the viewport back from GL itself, as integers, so a test compares exactly what the
  // camera applied.
  static std::vector<GLint> currentViewport() {
    std::vector<GLint> box(4);
    gl.GetIntegerv(GL_VIEWPORT, box.data());
    return box;
  }

  GLint screen = 0;
  GLint viewport[4] = {};
  Camera* camera = nullptr;
};

TEST_F(CameraDrawTest, ViewportIsTheDefaultOneOrAShareOfTheFrameBuffer) {
  const Viewport saved = Camera::getDefaultViewport();
  // With no frame buffer, the default viewport is applied with each value truncated: 10.7, 20.2,
  // 100.9 and 50.5 become 10, 20, 100 and 50.
  Camera::setDefaultViewport(Viewport(10.7f, 20.2f, 100.9f, 50.5f));
  camera->applyViewport();
  EXPECT_EQ(currentViewport(), (std::vector<GLint>{10, 20, 100, 50}));
  // The default viewport is shared by all cameras, so it is restored before the next step and the
  // next test.
  Camera::setDefaultViewport(saved);

  camera->setFrameBufferObject(FrameBuffer::create(1, 64, 30));
  // With a frame buffer, the viewport is a share of its size. For 64 x 30: 0.5·64 = 32, 0.25·30 =
  // 7.5 truncates to 7, 0.5·64 = 32, and 0.5·30 = 15.
  camera->setViewport(Viewport(0.5f, 0.25f, 0.5f, 0.5f));
  camera->applyViewport();
  EXPECT_EQ(currentViewport(), (std::vector<GLint>{32, 7, 32, 15})) << "products truncated";
}

// Depth cleared to the far plane inside a frame buffer with a depth buffer;
// the depth state and masks around it as the camera leaves them.
TEST_F(CameraDrawTest, ClearBackgroundClearsOnlyDepthAndRestoresTheState) {
  using kite::experimental::RenderTargetDepthStencil;
  using kite::experimental::RenderTargetRenderBuffer;
  FrameBuffer* fbo = FrameBuffer::create(2, 8, 8);
  fbo->attachRenderTarget(RenderTargetRenderBuffer::create(GL_RGBA4, 8, 8));
  // The depth-stencil target gives the clear a depth buffer to act on, and the completeness check
  // below fails the test early if the frame buffer cannot be drawn to.
  fbo->attachDepthStencilTarget(RenderTargetDepthStencil::create(8, 8));
  camera->setFrameBufferObject(fbo);
  camera->apply();
  ASSERT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

  // Fills the colour with green and the depth with 0. It then leaves the opposite of what a depth
  // clear needs: depth test off, GREATER, depth writes off, and green and alpha masked.
  // clearBackground must work through all of that.
  gl.ClearColor(0, 1, 0, 1);
  gl.ClearDepthf(0.0f);
  gl.DepthMask(GL_TRUE);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.ClearDepthf(1.0f);
  gl.Disable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_GREATER);
  gl.DepthMask(GL_FALSE);
  gl.ColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);

  camera->clearBackground(1.0f);

  // The depth test, function and write mask are expected back as they were set, but the colour
  // mask is expected fully on, even for the green and alpha channels that were masked before.
  EXPECT_FALSE(gl.IsEnabled(GL_DEPTH_TEST));
  GLint function = 0;
  gl.GetIntegerv(GL_DEPTH_FUNC, &function);
  EXPECT_EQ(function, GL_GREATER);
  GLboolean flags[4] = {};
  gl.GetBooleanv(GL_DEPTH_WRITEMASK, flags);
  EXPECT_EQ(flags[0], GL_FALSE);
  gl.GetBooleanv(GL_COLOR_WRITEMASK, flags);
  EXPECT_EQ(flags[1], GL_TRUE) << "the colour mask ends all on";
  EXPECT_EQ(flags[3], GL_TRUE);

  // Colour untouched; depth now at the far plane, so a quad at 0.5 passes LESS.
  GLubyte pixel[4] = {};
  gl.ReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);

  // The identity projection and a shader with no MVP take positions as clip space. The quad's z of
  // 0.5 lands at window depth 0.75. That passes LESS only because the clear left 1.0; the 0 stored
  // before would have kept the pixel green.
  kite::Director::getInstance()->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  kite::GLProgram* program =
      kite::GLProgramCache::getInstance()->getGLProgram("ShaderPositionColor_noMVP");
  ASSERT_NE(program, nullptr);
  program->use();
  program->setUniformsForBuiltins(kite::Mat4::IDENTITY);
  kite::GL::enableVertexAttribs(kite::GLProgram::VERTEX_ATTRIB_FLAG_POSITION);
  static const GLfloat positions[] = {-1, -1, 0.5f, 1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f};
  // Unbinding the array buffer makes the attribute pointer read from the client array.
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, positions);
  gl.VertexAttrib4f(kite::GLProgram::VERTEX_ATTRIB_COLOR, 1, 0, 0, 1);
  kite::GL::blendFunc(GL_ONE, GL_ZERO);  // the red replaces the green, whatever blending was left on
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LESS);
  gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gl.ReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  gl.Disable(GL_DEPTH_TEST);
}

}  // namespace camera_draw_test
