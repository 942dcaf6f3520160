#pragma once
// Time spent inside the GL driver on this thread: every entry of the engine's
// GL table is swapped for one that times the call before forwarding it, so
// the engine's own CPU time is the frame's time minus this.
#include <chrono>
#include <cstdint>
#include <type_traits>

#include "renderer/GLFunctions.h"

namespace bunnymark {

class GLCallTimer {
 public:
  // Wraps the table once; call after the context has loaded it.
  static void install();
  // Nanoseconds spent in GL calls since the start.
  static int64_t driverNanoseconds() { return total(); }

 private:
  using Clock = std::chrono::steady_clock;

  static int64_t& total() {
    static int64_t nanoseconds = 0;
    return nanoseconds;
  }
  static kite::GLFunctions& forwarded() {
    static kite::GLFunctions table{};
    return table;
  }

  static int64_t elapsed(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  }

  template <typename Fn>
  struct Thunk;

  template <typename R, typename... A>
  struct Thunk<R (*)(A...)> {
    using Fn = R (*)(A...);
    template <Fn kite::GLFunctions::*Member>
    static R call(A... args) {
      const Clock::time_point start = Clock::now();
      if constexpr (std::is_void_v<R>) {
        (forwarded().*Member)(args...);
        total() += elapsed(start);
      } else {
        R result = (forwarded().*Member)(args...);
        total() += elapsed(start);
        return result;
      }
    }
  };
};

inline void GLCallTimer::install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  forwarded() = kite::gl;
#define BUNNYMARK_WRAP_GL(type, name) \
  if (kite::gl.name != nullptr) kite::gl.name = &Thunk<type>::template call<&kite::GLFunctions::name>;
  KITE_GL_ALL_FUNCTIONS(BUNNYMARK_WRAP_GL)
#undef BUNNYMARK_WRAP_GL
}

}  // namespace bunnymark
