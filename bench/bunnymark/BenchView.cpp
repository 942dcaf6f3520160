#include "BenchView.h"

#include <SDL2/SDL.h>

#include <new>

#include "GLCallTimer.h"
#include "base/Log.h"

namespace bunnymark {

BenchView* BenchView::create(int width, int height) {
  kite::GLContextAttrs attrs = {8, 8, 8, 8, 0, 0};
  kite::GLView::setGLContextAttrs(attrs);
  auto* view = new (std::nothrow) BenchView();
  if (!view || !view->initWithRect("bunnymark", kite::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
                                   1.0f, false)) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  // Frames run as fast as they can: the benchmark measures them.
  if (!view->setSwapInterval(0)) kite::log("bunnymark: cannot turn vsync off");
  GLCallTimer::install();
  return view;
}

bool BenchView::pollWindow() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) _closeRequested = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) _closeRequested = true;
  }
  return !_closeRequested;
}

void BenchView::swapBuffers() {
  _swapStart = Clock::now();
  _driverAtSwap = GLCallTimer::driverNanoseconds();
  GLViewImpl::swapBuffers();
}

}  // namespace bunnymark
