#pragma once
// Timing one build of a node tree (a loaded screen, or the same tree made by
// hand) with the allocations it made; the tree is released outside the
// measured time.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"

namespace kite_bench {

struct BuildTiming {
  double seconds = 0;
  std::uint64_t allocations = 0;

  void add(const BuildTiming& other) {
    seconds += other.seconds;
    allocations += other.allocations;
  }
};

// Aborts unless the build gives a root with `children` children.
template <typename Build>
BuildTiming measureBuild(Build build, ssize_t children) {
  const std::uint64_t before = allocationCount();
  const auto start = std::chrono::steady_clock::now();
  kite::Node* root = build();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::uint64_t allocations = allocationCount() - before;
  if (root == nullptr || root->getChildrenCount() != children) abort();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return {seconds, allocations};
}

// Loads `bytes` against the same tree built by `handMade` (untimed) in every
// round, and reports time and allocations per `unit` (`units` of them a tree),
// and the time ratio beside its `target`.
template <typename HandMade>
void timeLoadAgainstHand(benchmark::State& state, const std::vector<uint8_t>& bytes, ssize_t children, double units,
                         const std::string& unit, double target, HandMade handMade) {
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  BuildTiming loaded;
  BuildTiming byHand;
  for (auto _ : state) {
    state.PauseTiming();
    const BuildTiming reference = measureBuild(handMade, children);
    state.ResumeTiming();
    const BuildTiming load =
        measureBuild([&] { return loader->nodeWithFlatBuffersBuffer(bytes.data(), bytes.size(), {}); }, children);
    loaded.add(load);
    byHand.add(reference);
  }
  const double builds = double(state.iterations());
  state.counters["time/" + unit] = loaded.seconds / builds / units;
  state.counters["x by hand"] = loaded.seconds / byHand.seconds;
  state.counters["x by hand target"] = target;
  state.counters["allocs/" + unit] = double(loaded.allocations) / builds / units;
  state.counters["by hand allocs/" + unit] = double(byHand.allocations) / builds / units;
}

// Seconds for `steps` calls of `step`, each followed by a memory clobber so
// that the work is not folded away; for rounds that alternate two ways of
// doing the same work.
template <typename Step>
double secondsForSteps(int steps, Step step) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) {
    step();
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kite_bench
