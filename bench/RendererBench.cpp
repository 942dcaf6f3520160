// A frame of 10,000 one-quad commands of one material through the renderer,
// next to a minimal hand-written loop that writes the same quads into one
// vertex buffer and draws them with one call. Each is measured twice: the
// CPU part alone (the renderer with every GL entry swapped for a no-op, the
// loop without its GL calls) and the whole frame on the offscreen context,
// finished with glFinish. "allocations" counts heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "base/Types.h"
#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/Renderer.h"

namespace renderer_bench {

// 10,000 quads make a 100 × 100 grid, 40,000 vertices and 60,000 indices; the highest vertex
// index, 39,999, still fits the GLushort indices used below.
constexpr int kQuads = 10000;

using kite_bench::NoGL;

// The quads, their transforms and the material, shared by both contenders.
struct Scene {
  // The commands are only default-constructed here; setup() fills them once the texture and
  // program state exist.
  Scene() : quads(kQuads), transforms(kQuads), commands(kQuads) {
    const kite::Color4B white(255, 255, 255, 255);
    for (int i = 0; i < kQuads; ++i) {
      kite::V3F_C4B_T2F_Quad& quad = quads[static_cast<size_t>(i)];
      // A unit square whose texture coordinates match its corners.
      quad.tl = {kite::Vec3(0, 1, 0), white, kite::Tex2F{0, 1}};
      quad.bl = {kite::Vec3(0, 0, 0), white, kite::Tex2F{0, 0}};
      quad.tr = {kite::Vec3(1, 1, 0), white, kite::Tex2F{1, 1}};
      quad.br = {kite::Vec3(1, 0, 0), white, kite::Tex2F{1, 0}};
      // Small quads on a 100 × 100 grid across clip space.
      kite::Mat4& m = transforms[static_cast<size_t>(i)];
      // Scale 0.015 with a 0.02 step leaves 0.005 between quads; quad 250 sits in column 50, row
      // 2, at (-1 + 1.0, -1 + 0.04) = (0.0, -0.96).
      m.m[0] = 0.015f;
      m.m[5] = 0.015f;
      m.m[12] = -1.0f + 0.02f * static_cast<float>(i % 100);
      m.m[13] = -1.0f + 0.02f * static_cast<float>(i / 100);
    }
  }

  std::vector<kite::V3F_C4B_T2F_Quad> quads;
  std::vector<kite::Mat4> transforms;
  std::vector<kite::QuadCommand> commands;
  // Zero until setup() generates the texture.
  GLuint texture = 0;
  // Null until setup() fetches and retains the program state.
  kite::GLProgramState* state = nullptr;
};

// The context, the director, the material and a renderer with its buffers;
// null without a GL context.
struct Setup {
  std::unique_ptr<kite::Renderer> renderer;
  Scene scene;
  // Element 0 holds the vertices, uploaded again every minimal frame; element 1 holds the fixed
  // index pattern.
  GLuint minimalBuffers[2] = {0, 0};
};

Setup* setup() {
  // Built once, on the first call, and never freed; a null result is kept, so each benchmark skips
  // when no context exists.
  static Setup* const shared = []() -> Setup* {
    if (!kite_bench::haveGLContext()) return nullptr;
    kite::Director* director = kite::Director::getInstance();
    kite::Configuration::getInstance()->gatherGPUInfo();
    director->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    auto* created = new Setup();
    created->renderer = std::make_unique<kite::Renderer>();
    created->renderer->initGLView();

    Scene& scene = created->scene;
    scene.state = kite::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
    scene.state->retain();
    // A 1 × 1 white texture with nearest filtering, so with white vertex colours every drawn pixel
    // comes out white.
    kite::gl.GenTextures(1, &scene.texture);
    kite::GL::bindTexture2D(scene.texture);
    const GLubyte white[4] = {255, 255, 255, 255};
    kite::gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    kite::gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    kite::gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Each command gets its own quad and transform but the same texture, state and blend, which is
    // what makes the frame one material.
    for (size_t i = 0; i < scene.commands.size(); ++i) {
      scene.commands[i].init(0.0f, scene.texture, scene.state, kite::BlendFunc::DISABLE, &scene.quads[i], 1,
                             scene.transforms[i], 0);
    }

    // The minimal loop's buffers: vertices, and the quad index pattern.
    kite::gl.GenBuffers(2, created->minimalBuffers);
    // Quad q uses vertices 4q to 4q + 3; for q = 2 the pattern is 8, 9, 10, 11, 10, 9.
    std::vector<GLushort> indices(static_cast<size_t>(kQuads) * 6);
    for (int q = 0; q < kQuads; ++q) {
      const auto first = static_cast<GLushort>(q * 4);
      const GLushort pattern[6] = {first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
                                   static_cast<GLushort>(first + 3), static_cast<GLushort>(first + 2),
                                   static_cast<GLushort>(first + 1)};
      for (int k = 0; k < 6; ++k) indices[static_cast<size_t>(q * 6 + k)] = pattern[k];
    }
    kite::gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, created->minimalBuffers[1]);
    kite::gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                        indices.data(), GL_STATIC_DRAW);
    // Unbound after the upload, so later code starts with no element buffer bound.
    kite::gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return created;
  }();
  return shared;
}

void reportFrames(benchmark::State& state, std::uint64_t allocationsBefore) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocations"] = static_cast<double>(kite_bench::allocationCount() - allocationsBefore) / frames;
  // A fixed figure, reported so each result row carries its quad count.
  state.counters["quads"] = kQuads;
}

void rendererFrame(Setup* s) {
  // Every frame files all 10,000 commands again before rendering them.
  for (kite::QuadCommand& command : s->scene.commands) s->renderer->addCommand(&command);
  s->renderer->render();
}

// The minimal loop's CPU work: every quad moved to world space into one
// array, the matrix elements held in locals as the renderer does.
void writeQuads(const Scene& scene, kite::V3F_C4B_T2F* out) {
  for (size_t q = 0; q < scene.quads.size(); ++q) {
    // Walks the quad's four vertices as consecutive records starting at tl, so the output keeps
    // the quad's member order that the 0,1,2,3,2,1 index pattern expects.
    const kite::V3F_C4B_T2F* in = &scene.quads[q].tl;
    const float* t = scene.transforms[q].m;
    const float m0 = t[0], m1 = t[1], m2 = t[2], m4 = t[4], m5 = t[5], m6 = t[6];
    const float m8 = t[8], m9 = t[9], m10 = t[10], m12 = t[12], m13 = t[13], m14 = t[14];
    for (int v = 0; v < 4; ++v, ++in, ++out) {
      const float x = in->vertices.x, y = in->vertices.y, z = in->vertices.z;
      // Column-major transform: for quad 0's corner (1, 1, 0) this gives x = 1 × 0.015 − 1 =
      // −0.985.
      out->vertices.x = x * m0 + y * m4 + z * m8 + m12;
      out->vertices.y = x * m1 + y * m5 + z * m9 + m13;
      out->vertices.z = x * m2 + y * m6 + z * m10 + m14;
      out->colors = in->colors;
      out->texCoords = in->texCoords;
    }
  }
}

void drawMinimal(const Setup* s, const kite::V3F_C4B_T2F* vertices) {
  using kite::gl;
  s->scene.state->applyGLProgram(kite::Mat4::IDENTITY);
  kite::GL::bindTexture2D(s->scene.texture);
  // GL_ONE, GL_ZERO leaves the source colour as written, matching the commands'
  // BlendFunc::DISABLE.
  kite::GL::blendFunc(GL_ONE, GL_ZERO);
  gl.BindBuffer(GL_ARRAY_BUFFER, s->minimalBuffers[0]);
  // All 40,000 vertices are uploaded again every frame, as the renderer must do with its own.
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(kite::V3F_C4B_T2F)) * kQuads * 4, vertices,
                GL_DYNAMIC_DRAW);
  kite::GL::enableVertexAttribs(kite::GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
  constexpr GLsizei stride = sizeof(kite::V3F_C4B_T2F);
  // The offsets follow the record's member order as the quads are built: a 3-float position (12
  // bytes), then 4 colour bytes at 12, then texture coordinates at 16.
  gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(0));
  gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                         reinterpret_cast<const void*>(12));
  gl.VertexAttribPointer(kite::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(16));
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->minimalBuffers[1]);
  // One draw covers all 60,000 indices.
  gl.DrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
  gl.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Filing, sorting and batching alone.
void BM_RenderQuads10kRendererCPU(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context");
  // While noGL lives, GL entries are no-ops, so only the CPU work is timed.
  NoGL noGL;
  // One frame before the count starts, so first-frame allocations are not charged to the timed
  // frames.
  rendererFrame(s);  // warm
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) rendererFrame(s);
  reportFrames(state, before);
}
BENCHMARK(BM_RenderQuads10kRendererCPU)->Unit(benchmark::kMicrosecond);

void BM_RenderQuads10kMinimalLoopCPU(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context");
  // Allocated before `before`, so the buffer is not counted as a per-frame allocation.
  std::vector<kite::V3F_C4B_T2F> vertices(static_cast<size_t>(kQuads) * 4);
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    writeQuads(s->scene, vertices.data());
    // Forces the written vertices to count as used, so the writes are not dropped.
    benchmark::ClobberMemory();
  }
  reportFrames(state, before);
}
BENCHMARK(BM_RenderQuads10kMinimalLoopCPU)->Unit(benchmark::kMicrosecond);

// The whole frame: CPU work, upload, draw and the driver finishing it.
void BM_RenderQuads10kRendererFrame(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context");
  // Reset because earlier CPU-only runs updated the cache while GL calls were no-ops, leaving it
  // out of step with the real context.
  kite::GL::invalidateStateCache();
  rendererFrame(s);
  // Waits for the warm-up frame's GPU work so it does not spill into the first timed frame.
  kite::gl.Finish();
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    rendererFrame(s);
    kite::gl.Finish();
  }
  reportFrames(state, before);
  // A frame that issued no batches would time nothing worth comparing.
  if (s->renderer->getDrawnBatches() == 0) state.SkipWithError("nothing drawn");
}
BENCHMARK(BM_RenderQuads10kRendererFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderQuads10kMinimalLoopFrame(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context");
  kite::GL::invalidateStateCache();
  // Sized once outside the loop and the allocation count, like the renderer's own buffers.
  std::vector<kite::V3F_C4B_T2F> vertices(static_cast<size_t>(kQuads) * 4);
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    writeQuads(s->scene, vertices.data());
    drawMinimal(s, vertices.data());
    kite::gl.Finish();
  }
  reportFrames(state, before);
}
BENCHMARK(BM_RenderQuads10kMinimalLoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace renderer_bench
