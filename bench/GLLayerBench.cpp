// The GL layer's overhead: a call through the engine's table against the same
// call made directly, and the cost of requests the state and uniform caches
// answer without GL. Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>


#include "GLBenchSupport.h"
#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"

namespace gl_layer_bench {

using kite_bench::haveGLContext;

void BM_GLDirectCall(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  for (auto _ : state) benchmark::DoNotOptimize(glIsEnabled(GL_BLEND));
}
BENCHMARK(BM_GLDirectCall);

void BM_GLTableCall(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  for (auto _ : state) benchmark::DoNotOptimize(kite::gl.IsEnabled(GL_BLEND));
}
BENCHMARK(BM_GLTableCall);

void BM_CachedUseProgram(benchmark::State& state) {
  if (!haveGLContext()) return state.SkipWithError("no GL context");
  const GLuint program = kite::gl.CreateProgram();
  kite::GL::useProgram(program);
  for (auto _ : state) kite::GL::useProgram(program);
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
  for (auto _ : state) program->setUniformLocationWithMatrix4fv(location, matrix.m, 1);
  program->release();
}
BENCHMARK(BM_UnchangedMatrixUniform);

}  // namespace gl_layer_bench
