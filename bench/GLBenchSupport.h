#pragma once
// GL for benchmarks: the one offscreen context of the process, and a switch
// that turns every GL call into a no-op to measure the CPU part alone.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <type_traits>

#include "base/Configuration.h"
#include "base/Director.h"
#include "platform/GLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/GLFunctions.h"

namespace kite_bench {

// True once a GL context is current: a hidden offscreen view is made on the
// first call (unless one is current already) and kept to the end of the
// process.
inline bool haveGLContext() {
  static const bool ready = [] {
    if (SDL_GL_GetCurrentContext() != nullptr) return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kite::GLViewImpl* view = kite::GLViewImpl::create("kite-bench");
    if (view == nullptr) return false;
    view->retain();
    return true;
  }();
  return ready;
}

// The context with the driver's capabilities read into the configuration.
// Each caller keeps its own answer: a director teardown in another benchmark
// drops the capabilities, so they are read again for each caller.
inline bool haveGLContextWithGPUInfo() {
  if (!haveGLContext()) return false;
  kite::Configuration::getInstance()->gatherGPUInfo();
  return true;
}

// Swaps every GL entry for one that does nothing while it lives.
class NoGL {
 public:
  NoGL() : _saved(kite::gl) {
#define KITE_BENCH_NO_GL(type, name) \
  if (kite::gl.name != nullptr) kite::gl.name = &Nothing<type>::call;
    KITE_GL_ALL_FUNCTIONS(KITE_BENCH_NO_GL)
#undef KITE_BENCH_NO_GL
  }
  ~NoGL() { kite::gl = _saved; }

  NoGL(const NoGL&) = delete;
  NoGL& operator=(const NoGL&) = delete;

 private:
  template <typename Fn>
  struct Nothing;
  template <typename R, typename... A>
  struct Nothing<R (*)(A...)> {
    static R call(A...) {
      if constexpr (!std::is_void_v<R>) return R{};
    }
  };

  kite::GLFunctions _saved;
};

// Draws into the offscreen context that is current; presents nothing.
class BenchView : public kite::GLView {
 public:
  void end() override { release(); }
  bool isOpenGLReady() override { return true; }
  void swapBuffers() override {}
  void setIMEKeyboardState(bool) override {}
};

// Gives the director a bench view of `width` × `height`; false without GL.
inline bool openBenchView(int width, int height) {
  if (!haveGLContextWithGPUInfo()) return false;
  auto* view = new BenchView();
  view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
  view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                kite::ResolutionPolicy::EXACT_FIT);
  kite::Director::getInstance()->setOpenGLView(view);
  view->release();
  return true;
}

}  // namespace kite_bench
