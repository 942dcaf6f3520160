// One frame of the action manager with 10,000 nodes, each running
// RepeatForever(Sequence(MoveBy, RotateBy)), one update per iteration.
// Reports allocations per frame (expected 0) and the time per action step
// (one top-level action of one node).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "2d/ActionInterval.h"
#include "2d/ActionManager.h"
#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"

namespace action_bench {

constexpr int kNodes = 10000;
constexpr float kFrame = 1.0f / 60.0f;

void BM_ActionManagerUpdate(benchmark::State& state) {
  kite::Director::getInstance();  // nodes take their services from it
  auto* manager = new kite::ActionManager();
  std::vector<kite::Node*> nodes;
  nodes.reserve(kNodes);
  for (int i = 0; i < kNodes; ++i) {
    auto* node = new kite::Node();
    // Cycles of different lengths, so the restarts spread over the frames.
    const float duration = 0.25f + 0.01f * float(i % 50);
    auto* move = kite::MoveBy::create(duration, kite::Vec2(10.0f, 5.0f));
    auto* rotate = kite::RotateBy::create(duration, 90.0f);
    manager->addAction(kite::RepeatForever::create(kite::Sequence::create(move, rotate, nullptr)),
                       node, false);
    nodes.push_back(node);
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  for (int i = 0; i < 2; ++i) manager->update(kFrame);

  const std::uint64_t allocationsBefore = kite_bench::allocationCount();
  for (auto _ : state) manager->update(kFrame);
  const double frames = double(state.iterations());

  state.counters["allocs/frame"] =
      double(kite_bench::allocationCount() - allocationsBefore) / frames;
  state.counters["time/action step"] = benchmark::Counter(
      double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

  manager->release();
  for (kite::Node* node : nodes) node->release();
}

BENCHMARK(BM_ActionManagerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace action_bench
