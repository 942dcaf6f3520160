// One touch through 1,000 scene-graph one-by-one listeners of the running
// scene (20 groups of 50 nodes, each node with a listener that claims the
// touch without swallowing), so every listener hears the began and the ended
// dispatch. A director frame runs between measured rounds, as in the game.
// Reports allocations per dispatch (expected 0 once warm: the listener lists
// are re-sorted only when the tree's drawing order changed), the time per
// dispatch, and its ratio to a hand-written dispatch measured in the same
// run: the same 2,000 callbacks called through their std::function from a
// plain list, without the dispatcher's ordering and claim bookkeeping.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Scene.h"
#include "base/Touch.h"

namespace scene_dispatch_bench {

constexpr int kGroups = 20;
constexpr int kNodesPerGroup = 50;
constexpr int kRoundsPerIteration = 200;

void BM_DispatchTouchThroughSceneGraphListeners(benchmark::State& state) {
  long heard = 0;
  // The hand-written dispatch's list of listeners.
  std::vector<const kite::EventListenerTouchOneByOne*> byHand;
  kite::Director* director = kite::Director::getInstance();
  kite::EventDispatcher* dispatcher = director->getEventDispatcher();
  dispatcher->setEnabled(true);

  kite::Scene* scene = kite::Scene::create();
  for (int g = 0; g < kGroups; ++g) {
    kite::Node* group = kite::Node::create();
    scene->addChild(group, g % 3 - 1);
    for (int i = 0; i < kNodesPerGroup; ++i) {
      kite::Node* node = kite::Node::create();
      group->addChild(node, i % 5 - 2);
      auto* listener = kite::EventListenerTouchOneByOne::create();
      listener->onTouchBegan = [&heard](kite::Touch*, kite::Event*) {
        ++heard;
        return true;
      };
      listener->onTouchEnded = [&heard](kite::Touch*, kite::Event*) { ++heard; };
      dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
      byHand.push_back(listener);
    }
  }
  director->runWithScene(scene);
  director->mainLoop();

  auto* touch = new kite::Touch();
  touch->setTouchInfo(0, 10, 10);
  kite::EventTouch began;
  began.setEventCode(kite::EventTouch::EventCode::BEGAN);
  began.addTouch(touch);
  kite::EventTouch ended;
  ended.setEventCode(kite::EventTouch::EventCode::ENDED);
  ended.addTouch(touch);
  // Warm up: the first dispatch sorts by drawing order, the first claims
  // grow their lists.
  dispatcher->dispatchEvent(&began);
  dispatcher->dispatchEvent(&ended);

  std::uint64_t allocations = 0;
  double dispatchSeconds = 0.0;
  double handSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    director->mainLoop();
    state.ResumeTiming();

    const std::uint64_t before = kite_bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundsPerIteration; ++i) {
      dispatcher->dispatchEvent(&began);
      dispatcher->dispatchEvent(&ended);
    }
    const auto handStart = std::chrono::steady_clock::now();
    allocations += kite_bench::allocationCount() - before;
    for (int i = 0; i < kRoundsPerIteration; ++i) {
      for (const kite::EventListenerTouchOneByOne* listener : byHand) {
        if (listener->onTouchBegan(touch, &began)) listener->onTouchEnded(touch, &ended);
      }
    }
    benchmark::ClobberMemory();
    dispatchSeconds += std::chrono::duration<double>(handStart - start).count();
    handSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - handStart).count();
  }
  benchmark::DoNotOptimize(heard);

  const double dispatches = double(state.iterations()) * 2 * kRoundsPerIteration;
  state.counters["allocs_per_dispatch"] = double(allocations) / dispatches;
  state.counters["us_per_dispatch"] = dispatchSeconds * 1e6 / dispatches;
  state.counters["x by hand"] = dispatchSeconds / handSeconds;
  touch->release();
  director->end();
  director->mainLoop();
}
BENCHMARK(BM_DispatchTouchThroughSceneGraphListeners)->Unit(benchmark::kMillisecond);

}  // namespace scene_dispatch_bench
