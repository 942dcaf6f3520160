// The SDL view on the offscreen driver: a real GLES context, the GL side of
// the view base, and SDL events turned into touches and director requests.
// All tests share one view: one GL context per process.
#include "platform/linux/GLViewImpl.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "base/Director.h"
#include "platform/GLViewTestSupport.h"

namespace glviewimpl_test {

using glview_test_support::TestGLViewImpl;
using glview_test_support::TestView;
using glview_test_support::TouchRecorder;
using kite::GLView;
using kite::ResolutionPolicy;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Created on first use and kept to the end of the process.
TestGLViewImpl* sharedView() {
  // The static is initialised once, on the first call, and never deleted; a failed create leaves
  // it null for the whole run, so every later test stops at the ASSERT in SetUp instead of trying
  // to make a second context.
  static TestGLViewImpl* view = TestGLViewImpl::create(kWidth, kHeight);
  return view;
}

class GLViewImplTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = sharedView();
    ASSERT_NE(view, nullptr) << "no offscreen GLES context (SDL_VIDEODRIVER=offscreen?)";
    // Tests change the frame size and leave events queued. Restoring the size and flushing the
    // queue means pollInputEvents sees only the events the running test pushed.
    view->makeContextCurrent();
    view->setFrameSize(kWidth, kHeight);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // SDL_PushEvent returns 1 when the event was queued; 0 means a filter dropped it and a negative
  // value is an error. A failed ASSERT here returns only from this helper.
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  void pushMouse(Uint32 type, int x, int y) {
    SDL_Event event;
    // Zeroing first keeps unset fields such as the window id and the mouse instance from carrying
    // stack garbage into the view.
    std::memset(&event, 0, sizeof event);
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
      // Every motion carries the left-button mask. The test that pushes a motion before any
      // button-down still expects no touch from it, so the view cannot be going by this field
      // alone.
      event.motion.state = SDL_BUTTON_LMASK;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x;
      event.button.y = y;
    }
    push(event);
  }

  void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    // SDL finger positions are normalised to 0..1 of the window, not pixels.
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    push(event);
  }

  TestGLViewImpl* view = nullptr;
};

TEST_F(GLViewImplTest, ClearsToAColourAndReadsItBack) {
  EXPECT_TRUE(view->isOpenGLReady());
  EXPECT_FALSE(view->windowShouldClose());
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  // An ES context's version string starts with "OpenGL ES", so this tells a GLES context from a
  // desktop one.
  EXPECT_EQ(std::strncmp(version, "OpenGL ES", 9), 0) << version;

  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {0, 0, 0, 0};
  glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // Channels are stored as bytes: 0.25 x 255 = 63.75 becomes 64, 0.5 x 255 = 127.5 becomes 128 or
  // 127, and 0.75 x 255 = 191.25 becomes 191. The tolerance of 1 allows either rounding.
  EXPECT_NEAR(pixel[0], 64, 1);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_NEAR(pixel[2], 191, 1);
  EXPECT_EQ(pixel[3], 255);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const unsigned int swaps = view->getSwapCount();
  view->swapBuffers();
  EXPECT_EQ(view->getSwapCount(), swaps + 1);
}

// Frame 2048 x 1536, design 1024 x 640, SHOW_ALL: scale 2, viewport y 128.
TEST_F(GLViewImplTest, DesignRectanglesBecomePixelViewportAndScissor) {
  // TestView has no context of its own. Its glViewport and glScissor calls go to the shared
  // context made current in SetUp, and that is why glGetIntegerv reads back what it set.
  TestView design;
  design.setFrameSize(2048, 1536);
  design.setDesignResolutionSize(1024, 640, ResolutionPolicy::SHOW_ALL);

  // 1024 x 640 points at scale 2 give 2048 x 1280 pixels. The leftover 1536 - 1280 = 256 rows are
  // split evenly, which gives the offset of 128.
  design.setViewPortInPoints(0, 0, 1024, 640);
  GLint box[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[1], 128);
  EXPECT_EQ(box[2], 2048);
  EXPECT_EQ(box[3], 1280);

  // 10.7 points are 21.4 pixels: truncated toward zero.
  design.setScissorInPoints(10.7f, 0, 100, 50);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  // Traced through: x is 10.7 x 2 = 21.4, truncated to 21; y is 0 x 2 + 128 = 128; the size is 100
  // x 2 = 200 by 50 x 2 = 100.
  EXPECT_EQ(box[0], 21);
  EXPECT_EQ(box[1], 128);
  EXPECT_EQ(box[2], 200);
  EXPECT_EQ(box[3], 100);
  const kite::Rect rect = design.getScissorRect();
  // The rect is converted back from the stored pixel box: (21 - 0) / 2 = 10.5, not 10.7, and (128
  // - 128) / 2 = 0.
  EXPECT_FLOAT_EQ(rect.origin.x, 10.5f);
  EXPECT_FLOAT_EQ(rect.origin.y, 0);
  EXPECT_FLOAT_EQ(rect.size.width, 100);
  EXPECT_FLOAT_EQ(rect.size.height, 50);

  // The query reads the GL enable bit. Setting the box leaves the test disabled, and disabling it
  // again keeps later tests from being clipped.
  EXPECT_FALSE(design.isScissorEnabled());
  glEnable(GL_SCISSOR_TEST);
  EXPECT_TRUE(design.isScissorEnabled());
  glDisable(GL_SCISSOR_TEST);
}

TEST_F(GLViewImplTest, MouseIsFingerZeroInDesignUnits) {
  TouchRecorder recorder;
  // Frame 320 x 240 over a 160 x 120 design: two pixels a point.
  view->setDesignResolutionSize(160, 120, ResolutionPolicy::SHOW_ALL);
  pushMouse(SDL_MOUSEMOTION, 10, 10);  // no button down: not a touch
  pushMouse(SDL_MOUSEBUTTONDOWN, 100, 60);
  pushMouse(SDL_MOUSEMOTION, 120, 80);
  pushMouse(SDL_MOUSEBUTTONUP, 140, 100);
  view->pollInputEvents();

  ASSERT_EQ(recorder.calls.size(), 3u);
  const GLView::TouchPhase phases[] = {GLView::TouchPhase::BEGAN, GLView::TouchPhase::MOVED,
                                       GLView::TouchPhase::ENDED};
  const float xs[] = {50, 60, 70};
  const float ys[] = {30, 40, 50};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(recorder.calls[i].phase, phases[i]);
    ASSERT_EQ(recorder.calls[i].touches.size(), 1u);
    EXPECT_EQ(recorder.calls[i].touches[0].slot, 0);
    EXPECT_FLOAT_EQ(recorder.calls[i].touches[0].x, xs[i]);
    EXPECT_FLOAT_EQ(recorder.calls[i].touches[0].y, ys[i]);
  }
}

TEST_F(GLViewImplTest, FingersOfOnePhaseTravelTogetherUpToTenACall) {
  TouchRecorder recorder;
  // The design equals the frame under EXACT_FIT, so the scale is 1 and design units equal frame
  // pixels.
  view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
  // Twelve fingers with ids 100..111 go down at (0.5, 0.25), which is (160, 60) in a 320 x 240
  // frame.
  for (int i = 0; i < 12; ++i) pushFinger(SDL_FINGERDOWN, 100 + i, 0.5f, 0.25f);
  pushFinger(SDL_FINGERMOTION, 100, 0.25f, 0.5f);
  pushFinger(SDL_FINGERMOTION, 101, 0.25f, 0.5f);
  for (int i = 0; i < 12; ++i) pushFinger(SDL_FINGERUP, 100 + i, 0, 0);
  view->pollInputEvents();

  // The events become five calls: twelve downs as 10 + 2, both motions together in one MOVED call,
  // and twelve ups in two calls. Only the total of the ups is checked, so how that batch splits is
  // left open.
  ASSERT_EQ(recorder.calls.size(), 5u);
  EXPECT_EQ(recorder.calls[0].phase, GLView::TouchPhase::BEGAN);
  EXPECT_EQ(recorder.calls[0].touches.size(), 10u);
  EXPECT_EQ(recorder.calls[1].touches.size(), 2u);
  // Normalised positions become frame pixels.
  EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].x, 160);
  EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].y, 60);
  EXPECT_EQ(recorder.calls[2].phase, GLView::TouchPhase::MOVED);
  EXPECT_EQ(recorder.calls[2].touches.size(), 2u);
  // Finger 101's motion to (0.25, 0.5) becomes 0.25 x 320 = 80 and 0.5 x 240 = 120.
  EXPECT_FLOAT_EQ(recorder.calls[2].touches[1].x, 80);
  EXPECT_FLOAT_EQ(recorder.calls[2].touches[1].y, 120);
  EXPECT_EQ(recorder.calls[3].phase, GLView::TouchPhase::ENDED);
  EXPECT_EQ(recorder.calls[3].touches.size() + recorder.calls[4].touches.size(), 12u);
}

TEST_F(GLViewImplTest, KeyboardStateSwitchesTextInput) {
  view->setIMEKeyboardState(true);
  EXPECT_TRUE(SDL_IsTextInputActive());
  view->setIMEKeyboardState(false);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(GLViewImplTest, EscapeAndWindowCloseAskTheDirectorToEnd) {
  SDL_Event escape;
  std::memset(&escape, 0, sizeof escape);
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.sym = SDLK_ESCAPE;
  SDL_Event close;
  std::memset(&close, 0, sizeof close);
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_Event quit;
  std::memset(&quit, 0, sizeof quit);
  quit.type = SDL_QUIT;

  for (const SDL_Event& event : {escape, close, quit}) {
    SCOPED_TRACE(event.type);
    // getInstance makes a director when none exists. Each earlier iteration ended its director, so
    // every pass checks a fresh one, and the ASSERT shows that polling alone does not destroy it.
    kite::Director* director = kite::Director::getInstance();
    push(event);
    view->pollInputEvents();
    ASSERT_EQ(kite::Director::getInstanceIfExists(), director);
    // The request is honoured on the next tick.
    director->mainLoop();
    EXPECT_EQ(kite::Director::getInstanceIfExists(), nullptr);
  }
}

}  // namespace glviewimpl_test
