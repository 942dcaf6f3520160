#pragma once
// Timing one build of a node tree (a loaded screen, or the same tree made by
// hand) with the allocations it made; the tree is released outside the
// measured time.
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"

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

}  // namespace kite_bench
