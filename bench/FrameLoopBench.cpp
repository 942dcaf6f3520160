// Frames of the director on an empty scene: reports allocations per frame
// (expected 0) and the time per frame. Runs without a window: the view
// below presents nothing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/Scene.h"
#include "AllocationCounter.h"
#include "base/Director.h"
#include "platform/GLView.h"

namespace frame_loop_bench {

class HeadlessView : public kite::GLView {
 public:
  void end() override { release(); }
  bool isOpenGLReady() override { return true; }
  void swapBuffers() override {}
  void setIMEKeyboardState(bool) override {}
};

constexpr int kFramesPerRound = 1000;

void BM_FrameLoopEmptyScene(benchmark::State& state) {
  kite::Director* director = kite::Director::getInstance();
  auto* view = new HeadlessView();
  view->setFrameSize(1280, 720);
  view->setDesignResolutionSize(1280, 720, kite::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  view->release();
  director->replaceScene(kite::Scene::create());
  for (int i = 0; i < 10; ++i) director->mainLoop();  // the scene switch happens here

  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = kite_bench::allocationCount();
    for (int i = 0; i < kFramesPerRound; ++i) director->mainLoop();
    allocations += kite_bench::allocationCount() - before;
  }
  const double frames = double(state.iterations()) * kFramesPerRound;
  state.counters["allocs_per_frame"] = double(allocations) / frames;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);

  director->end();
  director->mainLoop();
}
BENCHMARK(BM_FrameLoopEmptyScene)->Unit(benchmark::kMillisecond);

}  // namespace frame_loop_bench
