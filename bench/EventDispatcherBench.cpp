// One touch through 1,000 fixed-priority one-by-one listeners (half below
// zero, half above), each claiming it on began without swallowing, so every
// listener hears both the began and the ended dispatch. Reports allocations
// per dispatch (expected 0 once warm) and the time per dispatch, also as a
// ratio to calling the same callbacks directly from a flat array.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"

namespace event_dispatcher_bench {

constexpr int kListeners = 1000;
constexpr int kRoundsPerIteration = 500;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DispatchTouchThroughFixedPriorities(benchmark::State& state) {
  long heard = 0;
  auto* dispatcher = new kite::EventDispatcher();
  dispatcher->setEnabled(true);
  for (int i = 0; i < kListeners; ++i) {
    auto* listener = kite::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&heard](kite::Touch*, kite::Event*) {
      ++heard;
      return true;
    };
    listener->onTouchEnded = [&heard](kite::Touch*, kite::Event*) { ++heard; };
    const int priority = i % 2 == 0 ? -1 - i : 1 + i;
    dispatcher->addEventListenerWithFixedPriority(listener, priority);
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  auto* touch = new kite::Touch();
  touch->setTouchInfo(0, 10, 10);
  kite::EventTouch began;
  began.setEventCode(kite::EventTouch::EventCode::BEGAN);
  began.addTouch(touch);
  kite::EventTouch ended;
  ended.setEventCode(kite::EventTouch::EventCode::ENDED);
  ended.addTouch(touch);
  // Warm up: the first dispatch sorts, the first claims grow their lists.
  dispatcher->dispatchEvent(&began);
  dispatcher->dispatchEvent(&ended);

  // Reference: the same calls through function objects in a flat array.
  std::vector<std::function<bool(kite::Touch*, kite::Event*)>> direct;
  for (int i = 0; i < kListeners; ++i) {
    direct.emplace_back([&heard](kite::Touch*, kite::Event*) {
      ++heard;
      return true;
    });
  }

  std::uint64_t allocations = 0;
  double dispatchSeconds = 0.0;
  double directSeconds = 0.0;
  for (auto _ : state) {
    const std::uint64_t before = kite_bench::allocationCount();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundsPerIteration; ++i) {
      dispatcher->dispatchEvent(&began);
      dispatcher->dispatchEvent(&ended);
    }
    dispatchSeconds += secondsSince(start);
    allocations += kite_bench::allocationCount() - before;

    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2 * kRoundsPerIteration; ++i) {
      for (auto& call : direct) benchmark::DoNotOptimize(call(touch, &began));
    }
    directSeconds += secondsSince(start);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(heard);

  const double dispatches = double(state.iterations()) * 2 * kRoundsPerIteration;
  state.counters["allocs_per_dispatch"] = double(allocations) / dispatches;
  state.counters["us_per_dispatch"] = dispatchSeconds * 1e6 / dispatches;
  state.counters["direct_us_per_dispatch"] = directSeconds * 1e6 / dispatches;
  state.counters["ratio_to_direct"] = dispatchSeconds / directSeconds;
  dispatcher->release();
  touch->release();
}
BENCHMARK(BM_DispatchTouchThroughFixedPriorities)->Unit(benchmark::kMillisecond);

}  // namespace event_dispatcher_bench
