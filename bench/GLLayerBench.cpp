// The GL layer's overhead: a call through the engine's table against the same
// call made directly, and the cost of requests the state and uniform caches
// answer without GL, each against the GL call it saves, timed in alternating
// batches of the same run ("x GL call": the cached request's time over the
// call's). Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>

#include <chrono>

#include "GLBenchSupport.h"
#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"

namespace gl_layer_bench {

using kite_bench::haveGLContext;

// Times the cached request against the GL call it stands for, in batches
// that alternate so both see the same machine load.
template <typename Cached, typename Direct>
void timeAgainstGLCall(benchmark::State& state, Cached cached, Direct direct) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 1000;
  double cachedSeconds = 0.0;
  double directSeconds = 0.0;
  for (auto _ : state) {
    const auto cachedStart = Clock::now();
    for (int i = 0; i < kBatch; ++i) cached();
    const auto directStart = Clock::now();
    for (int i = 0; i < kBatch; ++i) direct();
    const auto end = Clock::now();
    cachedSeconds += std::chrono::duration<double>(directStart - cachedStart).count();
    directSeconds += std::chrono::duration<double>(end - directStart).count();
  }
  const double calls = double(state.iterations()) * kBatch;
  state.counters["cached ns"] = cachedSeconds / calls * 1e9;
  state.counters["GL call ns"] = directSeconds / calls * 1e9;
  state.counters["x GL call"] = cachedSeconds / directSeconds;
}

void BM_GLDirectCall(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  for (auto _ : state) benchmark::DoNotOptimize(glIsEnabled(GL_BLEND));
}
BENCHMARK(BM_GLDirectCall);

void BM_GLTableCall(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  timeAgainstGLCall(
      state, [] { benchmark::DoNotOptimize(kite::gl.IsEnabled(GL_BLEND)); },
      [] { benchmark::DoNotOptimize(glIsEnabled(GL_BLEND)); });
}
BENCHMARK(BM_GLTableCall);

void BM_CachedUseProgram(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  const GLuint program = kite::gl.CreateProgram();
  kite::GL::useProgram(program);
  timeAgainstGLCall(
      state, [program] { kite::GL::useProgram(program); }, [program] { kite::gl.UseProgram(program); });
  kite::GL::useProgram(0);
  kite::GL::deleteProgram(program);
}
BENCHMARK(BM_CachedUseProgram);

void BM_UnchangedMatrixUniform(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  auto* program = new kite::GLProgram();
  program->initWithByteArrays("uniform mat4 u_m;\nattribute vec4 a_position;\n"
                              "void main() { gl_Position = u_m * a_position; }\n",
                              "void main() { gl_FragColor = vec4(1.0); }\n");
  program->link();
  program->updateUniforms();
  program->use();
  const GLint location = program->getUniformLocation("u_m");
  kite::Mat4 matrix;
  kite::Mat4::createRotationZ(0.3f, &matrix);
  timeAgainstGLCall(
      state, [&] { program->setUniformLocationWithMatrix4fv(location, matrix.m, 1); },
      [&] { kite::gl.UniformMatrix4fv(location, 1, GL_FALSE, matrix.m); });
  program->release();
}
BENCHMARK(BM_UnchangedMatrixUniform);

}  // namespace gl_layer_bench
