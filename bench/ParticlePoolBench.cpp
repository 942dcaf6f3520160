// Activating and retiring 10,000 3D particles per iteration: every particle
// leaves the free list, then a walk over the active list retires each in
// turn, as a technique's frame does. Reports the allocations per iteration
// (the pool's links live in the particles, so there should be none) and
// the ratio to a hand-written loop that pushes and pops the same pointers
// on two pre-sized plain arrays, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "particle3d/ParticlePool.h"
#include "particle3d/script/PSParticle3D.h"

namespace particle_pool_bench {

constexpr int kParticles = 10000;
constexpr int kReferenceRounds = 200;

// Seconds per particle of the plain-array version of one round.
double referenceSecondsPerParticle(const std::vector<kite::Particle3D*>& particles) {
  std::vector<kite::Particle3D*> freeList(particles);
  std::vector<kite::Particle3D*> active;
  active.reserve(particles.size());
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kReferenceRounds; ++round) {
    for (kite::Particle3D* particle : freeList) active.push_back(particle);
    freeList.clear();
    for (kite::Particle3D* particle : active) {
      benchmark::DoNotOptimize(particle);
      freeList.push_back(particle);
    }
    active.clear();
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds / (double(kReferenceRounds) * kParticles);
}

void BM_ParticlePoolActivateRetire(benchmark::State& state) {
  kite::ParticlePool pool;
  std::vector<kite::Particle3D*> particles;
  for (int i = 0; i < kParticles; ++i) {
    auto* particle = new kite::PSParticle3D();
    particles.push_back(particle);
    pool.addFree(particle);
  }

  const std::uint64_t allocationsBefore = kite_bench::allocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    while (pool.activateFirstFree() != nullptr) {
    }
    for (kite::Particle3D* p = pool.getFirst(); p != nullptr; p = pool.getNext()) {
      benchmark::DoNotOptimize(p);
      pool.retireCurrent();
    }
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double iterations = double(state.iterations());
  state.counters["allocs/iteration"] = double(kite_bench::allocationCount() - allocationsBefore) / iterations;
  if (pool.getFreeParticleCount() != size_t(kParticles)) state.SkipWithError("particles went missing");
  state.counters["x hand-written"] =
      seconds / (iterations * kParticles) / referenceSecondsPerParticle(particles);
  pool.destroyAll();
}

BENCHMARK(BM_ParticlePoolActivateRetire)->Unit(benchmark::kMicrosecond);

}  // namespace particle_pool_bench
