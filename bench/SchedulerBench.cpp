// One frame of a busy scheduler: 1,000 targets with 10 timers each and a
// per-frame update each, spread over the negative, zero and positive lists.
// Reports allocations per update (expected 0) and the time per update, also
// as a ratio to calling the same callbacks directly from a flat array.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "base/Scheduler.h"

namespace scheduler_bench {

constexpr int kTargets = 1000;
constexpr int kTimersPerTarget = 10;
constexpr int kUpdatesPerRound = 1000;
constexpr float kFrame = 1.0f / 60.0f;

class Target : public kite::Ref {
 public:
  template <int N>
  void tick(float elapsed) {
    hits += 1;
    sum += elapsed * N;
  }
  void update(float dt) {
    hits += 1;
    sum += dt;
  }
  long hits = 0;
  float sum = 0.0f;
};

template <int... N>
std::vector<kite::SEL_SCHEDULE> makeSelectors(std::integer_sequence<int, N...>) {
  return {KT_SCHEDULE_SELECTOR(Target::tick<N>)...};
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SchedulerUpdate(benchmark::State& state) {
  const auto selectors = makeSelectors(std::make_integer_sequence<int, kTimersPerTarget>());
  std::vector<std::unique_ptr<Target>> targets;
  const std::uint64_t setupStart = kite_bench::allocationCount();
  auto* scheduler = new kite::Scheduler();
  for (int i = 0; i < kTargets; ++i) {
    targets.push_back(std::make_unique<Target>());
    Target* target = targets.back().get();
    for (int j = 0; j < kTimersPerTarget; ++j) {
      // Intervals from every frame to a few times a second.
      scheduler->schedule(selectors[j], target, 0.05f * float((i + j) % 5), false);
    }
    const int priority = i % 3 == 0 ? -1 - i % 7 : (i % 3 == 1 ? 0 : 1 + i % 5);
    scheduler->scheduleUpdate(target, priority, false);
  }
  for (int i = 0; i < 10; ++i) scheduler->update(kFrame);  // warm up: first ticks
  // Shows that the counter sees the scheduler's allocations at all.
  const std::uint64_t setupAllocations = kite_bench::allocationCount() - setupStart;

  // Reference: the same number of calls through function objects in a flat array.
  std::vector<std::function<void(float)>> direct;
  for (auto& target : targets) {
    Target* t = target.get();
    direct.emplace_back([t](float dt) { t->update(dt); });
    for (int j = 0; j < kTimersPerTarget; ++j) {
      direct.emplace_back([t, selector = selectors[j]](float dt) { (t->*selector)(dt); });
    }
  }

  std::uint64_t allocations = 0;
  double schedulerSeconds = 0.0;
  double directSeconds = 0.0;
  for (auto _ : state) {
    const std::uint64_t before = kite_bench::allocationCount();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kUpdatesPerRound; ++i) scheduler->update(kFrame);
    schedulerSeconds += secondsSince(start);
    allocations += kite_bench::allocationCount() - before;

    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kUpdatesPerRound; ++i) {
      for (auto& call : direct) call(kFrame);
    }
    directSeconds += secondsSince(start);
    state.ResumeTiming();
  }
  long hits = 0;
  for (auto& target : targets) hits += target->hits;
  benchmark::DoNotOptimize(hits);

  const double updates = double(state.iterations()) * kUpdatesPerRound;
  state.counters["setup_allocs"] = double(setupAllocations);
  state.counters["allocs_per_update"] = double(allocations) / updates;
  state.counters["us_per_update"] = schedulerSeconds * 1e6 / updates;
  state.counters["direct_us_per_update"] = directSeconds * 1e6 / updates;
  state.counters["ratio_to_direct"] = schedulerSeconds / directSeconds;
  scheduler->release();
}
BENCHMARK(BM_SchedulerUpdate)->Unit(benchmark::kMillisecond);

}  // namespace scheduler_bench
