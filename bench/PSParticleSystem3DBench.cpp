// One script-driven technique stepped for 1,000 frames per iteration: an
// emitter gives it 20 particles per frame that live 0.8 s, so about 1,000
// are alive and as many emitted as expire every frame; an affector and an
// observer visit each live particle. No renderer (no GL). Reports the time
// per frame and per live particle, and the allocations per frame once the
// technique is prepared (its pools are built then; emission and expiry only
// move particles between lists, so there should be none).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSObserver.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace ps_particle_system_bench {

constexpr int kFrames = 1000;
constexpr float kDt = 1.0f / 60.0f;

class SteadyEmitter : public kite::PSEmitter {
 public:
  unsigned int calculateRequestedParticles(float) override { return 20; }
  void initParticleForEmission(kite::PSParticle3D* particle) override {
    particle->parentEmitter = this;
    particle->position = getPosition();
    particle->direction = kite::Vec3(0.0f, 50.0f, 10.0f);
    particle->timeToLive = 0.8f;
    particle->totalTimeToLive = 0.8f;
  }
  kite::PSEmitter* clone() override { return nullptr; }
};

class DragAffector : public kite::PSAffector {
 public:
  void affectParticle(kite::PSParticle3D* particle, float deltaTime) override {
    particle->direction *= 1.0f - 0.5f * deltaTime;
  }
};

class ExpiryObserver : public kite::PSObserver {
 public:
  bool observe(kite::PSParticle3D*, float) override { return false; }
  void updateObserver(kite::PSParticle3D* particle, float, bool) override {
    if ((particle->eventFlags & kite::PSParticle3D::PEF_EXPIRED) != 0) ++expired;
  }
  uint64_t expired = 0;
};

void BM_PSParticleSystem3DFrames(benchmark::State& state) {
  auto* technique = new kite::PSParticleSystem3D();
  auto* emitter = new SteadyEmitter();
  auto* affector = new DragAffector();
  auto* observer = new ExpiryObserver();
  technique->addEmitter(emitter);
  technique->addAffector(affector);
  technique->addObserver(observer);
  emitter->release();
  affector->release();
  observer->release();
  technique->setParticleQuota(2000);
  technique->startParticleSystem();
  technique->update(kDt);  // prepares: the pools are built here

  uint64_t liveParticles = 0;
  const uint64_t allocationsBefore = kite_bench::allocationCount();
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      technique->update(kDt);
      liveParticles += uint64_t(technique->getAliveParticleCount());
    }
    benchmark::ClobberMemory();
  }
  const double frames = double(state.iterations()) * kFrames;
  state.counters["allocs/frame"] = double(kite_bench::allocationCount() - allocationsBefore) / frames;
  state.counters["live/frame"] = double(liveParticles) / frames;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["particles"] = benchmark::Counter(double(liveParticles), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
  if (observer->expired == 0) state.SkipWithError("nothing expired");
  technique->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

BENCHMARK(BM_PSParticleSystem3DFrames)->Unit(benchmark::kMillisecond);

}  // namespace ps_particle_system_bench
