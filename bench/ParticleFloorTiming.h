#pragma once
// Times a particle technique against a hand-written floor loop doing the same
// work, frame batches alternating so both see the same machine load, and
// reports particles per millisecond, the time ratio per particle and the
// allocations per engine frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace kite_bench {

// `floorFrame()` advances the floor by one frame over `quota` particles.
template <typename FloorFrame>
void timeTechniqueAgainstFloor(benchmark::State& state, kite::PSParticleSystem3D* technique, unsigned quota,
                               int framesPerRound, float dt, FloorFrame floorFrame) {
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0.0;
  double floorSeconds = 0.0;
  uint64_t engineParticles = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t allocationsBefore = allocationCount();
    const auto engineStart = Clock::now();
    for (int frame = 0; frame < framesPerRound; ++frame) {
      technique->forceUpdate(dt);
      engineParticles += uint64_t(technique->getAliveParticleCount());
    }
    const auto floorStart = Clock::now();
    allocations += allocationCount() - allocationsBefore;
    for (int frame = 0; frame < framesPerRound; ++frame) floorFrame();
    benchmark::ClobberMemory();
    const auto floorEnd = Clock::now();
    engineSeconds += std::chrono::duration<double>(floorStart - engineStart).count();
    floorSeconds += std::chrono::duration<double>(floorEnd - floorStart).count();
  }
  const double frames = double(state.iterations()) * framesPerRound;
  const double floorParticles = frames * double(quota);
  state.counters["live/frame"] = double(engineParticles) / frames;
  state.counters["engine particles/ms"] = double(engineParticles) / (engineSeconds * 1000.0);
  state.counters["floor particles/ms"] = floorParticles / (floorSeconds * 1000.0);
  state.counters["engine/floor time"] = (engineSeconds / double(engineParticles)) / (floorSeconds / floorParticles);
  state.counters["allocs/frame"] = double(allocations) / frames;
  technique->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace kite_bench
