// 200 animated rig skeletons of 20 bones each, every one advanced by a frame
// (animation state update, apply, world transform) and drawn through its
// custom command and polygon batch. Measured with every GL entry swapped for
// a no-op (the CPU part) and as a whole frame on the offscreen context,
// finished with glFinish. "allocations" counts heap allocations per frame
// once warm, "draws" the draw calls per frame (five per skeleton: two
// additive slots split its twenty); "per_skeleton" is the time of one
// skeleton's share of a frame.
//
// The skeleton, its atlas and a white page image are written to a temporary
// folder on first use.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/Configuration.h"
#include "base/Director.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "math/Mat4.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"

namespace rig_bench {

constexpr int kSkeletons = 200;
constexpr int kBones = 20;
constexpr float kFrame = 1.0f / 60;

using kite_bench::NoGL;

// Bone i hangs from bone (i - 1) / 2, so the skeleton is a tree four levels
// deep; every bone shows a region, two slots blend additively, and the looping
// animation "run" turns every bone and moves the root.
std::string skeletonJson() {
  const char* const regions[] = {"body", "arm", "glow", "hat"};
  std::string bones = R"({"name":"b0"})";
  std::string slots, skin, rotations;
  for (int i = 1; i < kBones; ++i) {
    bones += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string((i - 1) / 2) +
             "\",\"x\":12,\"rotation\":" + std::to_string(i * 17 % 90) + ",\"length\":12}";
  }
  for (int i = 0; i < kBones; ++i) {
    const std::string n = std::to_string(i);
    const bool additive = i == 7 || i == 15;
    slots += std::string(i ? "," : "") + "{\"name\":\"s" + n + "\",\"bone\":\"b" + n + "\",\"attachment\":\"" +
             regions[i % 4] + "\"" + (additive ? ",\"additive\":true" : "") + "}";
    skin += std::string(i ? "," : "") + "\"s" + n + "\":{\"" + regions[i % 4] +
            "\":{\"x\":6,\"width\":12,\"height\":8}}";
    rotations += std::string(i ? "," : "") + "\"b" + n + "\":{\"rotate\":[{\"time\":0,\"angle\":0}," +
                 "{\"time\":0.5,\"angle\":" + std::to_string(10 + i) + "},{\"time\":1,\"angle\":0}]" +
                 (i == 0 ? ",\"translate\":[{\"time\":0,\"x\":0,\"y\":0},{\"time\":1,\"x\":20,\"y\":5}]" : "") + "}";
  }
  return "{\"bones\":[" + bones + "],\"slots\":[" + slots + "],\"skins\":{\"default\":{" + skin +
         "}},\"animations\":{\"run\":{\"bones\":{" + rotations + "}}}}";
}

const char* const kAtlas =
    "\nrig-bench.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 32, 16\n  orig: 32, 16\n  offset: 0, 0\n  index: -1\n"
    "arm\n  rotate: false\n  xy: 32, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"
    "glow\n  rotate: false\n  xy: 0, 16\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n"
    "hat\n  rotate: true\n  xy: 32, 16\n  size: 24, 16\n  orig: 24, 16\n  offset: 0, 0\n  index: -1\n";

struct Setup {
  std::unique_ptr<kite::Renderer> renderer;
  std::vector<rig::SkeletonAnimation*> skeletons;  // retained
  std::vector<kite::Mat4> transforms;
};

// The skeletons, loaded from files written into folder; null when they
// cannot be written or loaded.
Setup* writeFilesAndLoad(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::string skeletonPath = (folder / "rig-bench.json").string();
  const std::string atlasPath = (folder / "rig-bench.atlas").string();
  std::ofstream(skeletonPath) << skeletonJson();
  std::ofstream(atlasPath) << kAtlas;
  std::vector<unsigned char> white(64 * 64 * 4, 255);
  auto* image = new kite::Image();
  const bool saved = image->initWithRawData(white.data(), static_cast<ssize_t>(white.size()), 64, 64, 8) &&
                     image->saveToFile((folder / "rig-bench.png").string(), false);
  image->release();
  if (!saved) return nullptr;

  auto created = std::make_unique<Setup>();
  created->renderer = std::make_unique<kite::Renderer>();
  created->renderer->initGLView();
  for (int i = 0; i < kSkeletons; ++i) {
    rig::SkeletonAnimation* node = rig::SkeletonAnimation::createWithFile(skeletonPath, atlasPath);
    if (node == nullptr) return nullptr;
    node->retain();
    node->setAnimation(0, "run", true);
    node->update(0.005f * static_cast<float>(i));  // each at its own phase
    created->skeletons.push_back(node);
    // Small skeletons across clip space.
    kite::Mat4 transform;
    transform.m[0] = 0.01f;
    transform.m[5] = 0.01f;
    transform.m[12] = -0.9f + 0.1f * static_cast<float>(i % 20);
    transform.m[13] = -0.9f + 0.18f * static_cast<float>(i / 20);
    created->transforms.push_back(transform);
  }
  return created.release();
}

// Null without a GL context or when the files cannot be loaded.
Setup* setup() {
  static Setup* const shared = []() -> Setup* {
    if (!kite_bench::haveGLContext()) return nullptr;
    kite::Director* director = kite::Director::getInstance();
    kite::Configuration::getInstance()->gatherGPUInfo();
    director->loadIdentityMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kite-rig-bench-" + std::to_string(getpid()));
    Setup* created = writeFilesAndLoad(folder);
    std::filesystem::remove_all(folder);  // everything is loaded by now
    return created;
  }();
  return shared;
}

void frame(Setup* s) {
  for (size_t i = 0; i < s->skeletons.size(); ++i) {
    s->skeletons[i]->update(kFrame);
    s->skeletons[i]->draw(s->renderer.get(), s->transforms[i], 0);
  }
  s->renderer->render();
}

size_t drawnBatches() { return kite::Director::getInstance()->getRenderer()->getDrawnBatches(); }

void report(benchmark::State& state, std::uint64_t allocationsBefore, size_t batchesBefore) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocations"] = static_cast<double>(kite_bench::allocationCount() - allocationsBefore) / frames;
  state.counters["draws"] = static_cast<double>(drawnBatches() - batchesBefore) / frames;
  state.counters["per_skeleton"] = benchmark::Counter(
      kSkeletons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Rig200SkeletonsCPU(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context or rig files");
  NoGL noGL;
  frame(s);  // warm
  const size_t batches = drawnBatches();
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) frame(s);
  report(state, before, batches);
}
BENCHMARK(BM_Rig200SkeletonsCPU)->Unit(benchmark::kMicrosecond);

void BM_Rig200SkeletonsFrame(benchmark::State& state) {
  Setup* s = setup();
  if (s == nullptr) return state.SkipWithError("no GL context or rig files");
  kite::GL::invalidateStateCache();
  frame(s);
  kite::gl.Finish();
  const size_t batches = drawnBatches();
  const std::uint64_t before = kite_bench::allocationCount();
  for (auto _ : state) {
    frame(s);
    kite::gl.Finish();
  }
  report(state, before, batches);
}
BENCHMARK(BM_Rig200SkeletonsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace rig_bench
