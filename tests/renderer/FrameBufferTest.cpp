// Frame buffers: the default one and the registry, clearing, attaching
// targets, and a director torn down and started again.
#include "renderer/FrameBuffer.h"

#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/GLViewTestSupport.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLTestSupport.h"

namespace frame_buffer_test {

using kite::Director;
using kite::gl;
using kite::experimental::FrameBuffer;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

// A view without a platform that the director gives up by ending it.
using glview_test_support::HeadlessView;

class FrameBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kite_test::glContext(), nullptr);
    // Whatever framebuffer is bound when the test starts counts as the screen, and TearDown binds
    // it again.
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
  }

  void TearDown() override {
    // Ends any director first, so the pool clear afterwards deals with objects the director no
    // longer uses.
    endDirector();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
  }

  static void startDirector() {
    Director* director = Director::getInstance();
    auto* view = new HeadlessView();
    view->setFrameSize(64, 64);
    view->setDesignResolutionSize(64, 64, kite::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    // Drops the test's own reference once the view has been handed to the director.
    view->release();
  }

  static void endDirector() {
    if (Director* director = Director::getInstanceIfExists()) {
      director->end();
      // One mainLoop pass follows end(); the third test relies on this pair leaving no default
      // frame buffer behind.
      director->mainLoop();
    }
  }

  GLint screen = 0;
};

TEST_F(FrameBufferTest, TheDefaultOneWrapsTheBoundFrameBufferOnce) {
  const size_t before = FrameBuffer::getAllFrameBuffers().size();
  EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr);
  // A failed lookup with no view must not add anything to the registry.
  EXPECT_EQ(FrameBuffer::getAllFrameBuffers().size(), before) << "nothing kept without a view";

  startDirector();
  FrameBuffer* fbo = FrameBuffer::getOrCreateDefaultFBO(nullptr);
  ASSERT_NE(fbo, nullptr);
  EXPECT_TRUE(fbo->isDefaultFBO());
  // The default frame buffer wraps the binding saved in SetUp rather than creating a new GL
  // framebuffer.
  EXPECT_EQ(fbo->getFBO(), static_cast<GLuint>(screen));
  EXPECT_EQ(FrameBuffer::getAllFrameBuffers().count(fbo), 1u);

  // Only the default one exists: cleared to its values and left bound.
  GLCallRecorder recorder;
  FrameBuffer::clearAllFBOs();
  // Binds the default one, sets its clear colour, depth and stencil, clears, then binds again.
  EXPECT_EQ(recorder.sequence(), "BindFramebuffer ClearColor ClearDepthf ClearStencil Clear BindFramebuffer");
  // The mask passed to Clear, the same one the last test counts.
  EXPECT_EQ(recorder.calls()[4].args[0], 0x4500);
  // The final bind restores the screen's framebuffer; argument 1 is the framebuffer id.
  EXPECT_EQ(recorder.calls()[5].args[1], screen);
}

TEST_F(FrameBufferTest, ANonDefaultOneAttachesItsTargetsOnlyWhenTheyChanged) {
  using kite::experimental::RenderTargetDepthStencil;
  using kite::experimental::RenderTargetRenderBuffer;
  kite_test::gatherGPUInfo();  // whether depth and stencil pack into one buffer
  // An 8×8 frame buffer; the render buffer and depth-stencil targets below match that size.
  FrameBuffer* fbo = FrameBuffer::create(1, 8, 8);
  fbo->attachRenderTarget(RenderTargetRenderBuffer::create(GL_RGBA4, 8, 8));
  fbo->attachDepthStencilTarget(RenderTargetDepthStencil::create(8, 8));
  fbo->setClearColor(kite::Color4F(1, 0, 0, 1));

  GLCallRecorder recorder;
  fbo->applyFBO();
  // The first apply attaches every new target: one call for colour and two for depth and stencil.
  EXPECT_EQ(recorder.count(GLCall::FramebufferRenderbuffer), 3);
  EXPECT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  recorder.clear();
  fbo->applyFBO();
  // With no target changed since the last apply, only the bind is left.
  EXPECT_EQ(recorder.sequence(), "BindFramebuffer");

  fbo->clearFBO();
  fbo->applyFBO();
  GLubyte pixel[4] = {};
  // Reads one pixel inside the 8×8 target after clearing it to red.
  gl.ReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);

  EXPECT_EQ(FrameBuffer::getAllFrameBuffers().count(fbo), 1u);
  // The extra retain keeps the frame buffer alive through the pool clear, so the release after it
  // destroys it.
  fbo->retain();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  fbo->release();
  EXPECT_EQ(FrameBuffer::getAllFrameBuffers().count(fbo), 0u) << "a destroyed frame buffer leaves the registry";
}

TEST_F(FrameBufferTest, TheDefaultOneLeavesWithItsDirectorAndTheNextDirectorDrawsAFrame) {
  startDirector();
  Director::getInstance()->mainLoop();
  FrameBuffer* first = FrameBuffer::getOrCreateDefaultFBO(nullptr);
  ASSERT_NE(first, nullptr);
  endDirector();
  // Ending the director also removes its default frame buffer, so no default can be found until a
  // view exists again.
  EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr);
  for (FrameBuffer* fbo : FrameBuffer::getAllFrameBuffers()) EXPECT_FALSE(fbo->isDefaultFBO());

  // The next director's frame clears every registered frame buffer.
  startDirector();
  // The animation must be started for the next mainLoop pass to draw a frame.
  Director::getInstance()->startAnimation();
  GLCallRecorder recorder;
  Director::getInstance()->mainLoop();
  // At least one Clear uses the mask checked in the first test.
  EXPECT_GE(recorder.count(GLCall::Clear, 0x4500), 1);
  EXPECT_NE(FrameBuffer::getOrCreateDefaultFBO(nullptr), nullptr);
}

}  // namespace frame_buffer_test
