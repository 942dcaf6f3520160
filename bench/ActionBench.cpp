// One frame of the action manager with 10,000 nodes, each running
// RepeatForever(Sequence(MoveBy, RotateBy)), one update per iteration.
// Reports allocations per frame (expected 0), the time per action step (one
// top-level action of one node), and its ratio to a hand-written frame timed
// alternately in the same run: a plain loop over 10,000 other nodes that
// moves, then turns, each one by the same amounts on the same cycles through
// the nodes' setters.
#include <benchmark/benchmark.h>

#include <chrono>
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

// One node's move-then-turn cycle, stepped by hand.
struct HandCycle {
  kite::Node* node;
  float duration;
  float elapsed;
  kite::Vec2 from;
  float fromAngle;
};

void handFrame(std::vector<HandCycle>& cycles) {
  for (HandCycle& c : cycles) {
    c.elapsed += kFrame;
    if (c.elapsed >= 2.0f * c.duration) {
      c.elapsed -= 2.0f * c.duration;
      c.from = c.node->getPosition();
      c.fromAngle = c.node->getRotation();
    }
    if (c.elapsed < c.duration) {
      c.node->setPosition(c.from + kite::Vec2(10.0f, 5.0f) * (c.elapsed / c.duration));
    } else {
      c.node->setRotation(c.fromAngle + 90.0f * (c.elapsed - c.duration) / c.duration);
    }
  }
}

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
  std::vector<HandCycle> cycles;
  for (int i = 0; i < kNodes; ++i) {
    cycles.push_back({new kite::Node(), 0.25f + 0.01f * float(i % 50), 0.0f, kite::Vec2::ZERO, 0.0f});
  }

  std::uint64_t allocations = 0;
  double managerSeconds = 0.0;
  double handSeconds = 0.0;
  for (auto _ : state) {
    const std::uint64_t before = kite_bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    manager->update(kFrame);
    const auto handStart = std::chrono::steady_clock::now();
    allocations += kite_bench::allocationCount() - before;
    handFrame(cycles);
    managerSeconds += std::chrono::duration<double>(handStart - start).count();
    handSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - handStart).count();
  }
  const double frames = double(state.iterations());

  state.counters["allocs/frame"] = double(allocations) / frames;
  state.counters["ns/action step"] = managerSeconds / frames / kNodes * 1e9;
  state.counters["x hand-written"] = managerSeconds / handSeconds;

  manager->release();
  for (kite::Node* node : nodes) node->release();
  for (HandCycle& c : cycles) c.node->release();
}

BENCHMARK(BM_ActionManagerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace action_bench
