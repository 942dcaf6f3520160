// Refilling render commands, as every node does every frame: the fill must
// allocate nothing (the "allocations" counter, per fill, shows it) and hash
// a material only when the material changes.
#include <benchmark/benchmark.h>


#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "math/Mat4.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/MeshCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/TrianglesCommand.h"

namespace render_command_bench {

// A program state on a plain textured program; null without a GL context.
kite::GLProgramState* plainState() {
  // The lambda runs once, on the first call, and every benchmark here shares its result; a null
  // result is kept as well, so without a context each benchmark skips instead of retrying.
  static kite::GLProgramState* const state = []() -> kite::GLProgramState* {
    if (!kite_bench::haveGLContext()) return nullptr;
    auto* program = new kite::GLProgram();
    program->initWithByteArrays("attribute vec4 a_position;\nattribute vec2 a_texCoord;\nvarying vec2 v_t;\n"
                                "void main() { v_t = a_texCoord; gl_Position = KT_MVPMatrix * a_position; }\n",
                                "varying vec2 v_t;\nvoid main() { gl_FragColor = texture2D(KT_Texture0, v_t); }\n");
    // Linking comes before updateUniforms because GL can only look up uniform locations in a
    // linked program.
    program->link();
    program->updateUniforms();
    kite::GLProgramState* created = kite::GLProgramState::create(program);
    // Retained and never released, so the shared state stays alive for the whole process.
    created->retain();
    program->release();
    return created;
  }();
  return state;
}

// Gives allocations per fill: the counter's growth since `before` divided by the iteration count,
// so 3 allocations over 1,000 fills reads 0.003 and an allocation-free fill reads 0.
void reportAllocations(benchmark::State& state, std::uint64_t before) {
  const auto fills = static_cast<double>(state.iterations());
  state.counters["allocations"] = static_cast<double>(kite_bench::allocationCount() - before) / fills;
}

void BM_QuadCommandRefill(benchmark::State& state) {
  kite::GLProgramState* programState = plainState();
  if (programState == nullptr) return state.SkipWithError("no GL context");
  kite::V3F_C4B_T2F_Quad quads[4] = {};
  kite::Mat4 transform;
  kite::QuadCommand command;
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    // Only the translation moves between fills; texture, program state and blend stay the same, so
    // the material is unchanged from fill to fill.
    transform.m[12] += 1.0f;
    command.init(0.0f, 3, programState, kite::BlendFunc::ALPHA_PREMULTIPLIED, quads, 4, transform, 0);
    // Reading the material ID through DoNotOptimize keeps the fill from being optimised away.
    benchmark::DoNotOptimize(command.getMaterialID());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_QuadCommandRefill);

// The texture alternates, so every fill hashes the material again.
void BM_QuadCommandRefillNewMaterial(benchmark::State& state) {
  kite::GLProgramState* programState = plainState();
  if (programState == nullptr) return state.SkipWithError("no GL context");
  kite::V3F_C4B_T2F_Quad quads[4] = {};
  kite::QuadCommand command;
  GLuint texture = 1;
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    // XOR with 3 flips the texture name between 1 and 2 (1 ^ 3 = 2, 2 ^ 3 = 1), so consecutive
    // fills never share a texture.
    texture ^= 3;
    // The identity transform keeps the texture as the only input that varies.
    command.init(0.0f, texture, programState, kite::BlendFunc::ALPHA_PREMULTIPLIED, quads, 4,
                 kite::Mat4::IDENTITY, 0);
    benchmark::DoNotOptimize(command.getMaterialID());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_QuadCommandRefillNewMaterial);

void BM_TrianglesCommandRefill(benchmark::State& state) {
  kite::GLProgramState* programState = plainState();
  if (programState == nullptr) return state.SkipWithError("no GL context");
  kite::V3F_C4B_T2F vertices[4] = {};
  // Two triangles over the four vertices, matching the counts 4 and 6 passed to init.
  unsigned short indices[6] = {0, 1, 2, 3, 2, 1};
  kite::TrianglesCommand command;
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    command.init(0.0f, 3, programState, kite::BlendFunc::ALPHA_PREMULTIPLIED, {vertices, indices, 4, 6},
                 kite::Mat4::IDENTITY, 0);
    benchmark::DoNotOptimize(command.getMaterialID());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_TrianglesCommandRefill);

void BM_CustomAndMeshCommandRefill(benchmark::State& state) {
  kite::GLProgramState* programState = plainState();
  if (programState == nullptr) return state.SkipWithError("no GL context");
  int drawn = 0;
  kite::CustomCommand custom;
  // Assigned before `before` is read, so whatever setting it allocates stays outside the per-fill
  // count; nothing renders here, so `drawn` stays 0.
  custom.func = [&drawn] { ++drawn; };  // set once, as producers do
  kite::MeshCommand mesh;
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    custom.init(1.0f, kite::Mat4::IDENTITY, 0);
    // Both fills share one iteration, so "allocations" is the count for the custom and mesh fill
    // together.
    mesh.init(0.0f, 3, programState, nullptr, 4, 5, GL_TRIANGLES, GL_UNSIGNED_SHORT, 36, kite::Mat4::IDENTITY, 8);
    benchmark::DoNotOptimize(mesh.getDepth());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_CustomAndMeshCommandRefill);

}  // namespace render_command_bench
