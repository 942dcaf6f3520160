/*
 * Builds the benchmark's window and gives its loop two things: input polled between frames, and a
 * timestamp taken just before each buffer swap. create makes the view and then installs the GL
 * call timer once its GL table is loaded. swapBuffers records the swap time and the driver time
 * counted so far, can read the finished frame back once, and then swaps.
 */
#include "BenchView.h"

#include <SDL2/SDL.h>

#include <new>

#include "GLCallTimer.h"
#include "base/Log.h"
#include "renderer/GLFunctions.h"

namespace bunnymark {

BenchView* BenchView::create(int width, int height) {
  kite::GLContextAttrs attrs = {8, 8, 8, 8, 0, 0};
  kite::GLView::setGLContextAttrs(attrs);
  // Failed allocation and failed init both end up in the same delete-and-return-null path.
  auto* view = new (std::nothrow) BenchView();
  if (!view || !view->initWithRect("bunnymark", kite::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
                                   1.0f, false)) {
    delete view;
    return nullptr;
  }
  // Autoreleased only after init succeeds, so the failure path can still delete it directly.
  view->autorelease();
  // Frames run as fast as they can: the benchmark measures them.
  if (!view->setSwapInterval(0)) kite::log("bunnymark: cannot turn vsync off");
  GLCallTimer::install();
  return view;
}

bool BenchView::pollWindow() {
  SDL_Event event;
  // Drains every pending event on each call; the close flag never resets, so later calls keep
  // returning false.
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) _closeRequested = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) _closeRequested = true;
  }
  return !_closeRequested;
}

void BenchView::swapBuffers() {
  // Both marks are taken before any readback, so the readback's own GL time falls after the
  // frame's drawing ends.
  _swapStart = Clock::now();
  _driverAtSwap = GLCallTimer::driverNanoseconds();
  if (_readBack != nullptr) {
    const kite::Size size = getFrameSize();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // Sized for tightly packed RGBA rows, matching the pack alignment of 1 set next.
    _readBack->assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    kite::gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    kite::gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, _readBack->data());
    // One-shot: only the frame after readBackNextFrame is read.
    _readBack = nullptr;
  }
  GLViewImpl::swapBuffers();
}

}  // namespace bunnymark
