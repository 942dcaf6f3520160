// One script-driven technique stepped for 1,000 frames per iteration: an
// emitter gives it 20 particles per frame that live 0.8 s, so about 1,000
// are alive and as many emitted as expire every frame; an affector and an
// observer visit each live particle. No renderer (no GL). Reports the time
// per frame and per live particle, the allocations per frame once the
// technique is prepared (its pools are built then; emission and expiry only
// move particles between lists, so there should be none), and the time per
// live particle against a hand-written floor timed alternately in the same
// run ("engine/floor time": the same emission, drag, expiry and move over a
// plain array).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "ParticleFloorTiming.h"
#include "base/AutoreleasePool.h"
#include "math/Quaternion.h"
#include "particle3d/script/PSAffector.h"
#include "particle3d/script/PSBoxEmitter.h"
#include "particle3d/script/PSColorAffector.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSEmitter.h"
#include "particle3d/script/PSGeometryRotator.h"
#include "particle3d/script/PSLinearForceAffector.h"
#include "particle3d/script/PSScaleAffector.h"
#include "particle3d/script/PSTextureAnimator.h"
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

// The same frames by hand: a plain array of live particles and a free
// stack, 20 emitted per frame, aged, expired (counted as the observer does),
// dragged and moved.
struct SteadyParticle {
  kite::Vec3 position, direction;
  float timeToLive;
};

class SteadyFloor {
 public:
  SteadyFloor() { _live.reserve(2000); }
  void frame(float dt) {
    for (int i = 0; i < 20 && _live.size() < 2000; ++i) {
      _live.push_back({kite::Vec3::ZERO, kite::Vec3(0.0f, 50.0f, 10.0f), 0.8f});
    }
    for (size_t i = 0; i < _live.size();) {
      SteadyParticle& p = _live[i];
      p.timeToLive -= dt;
      if (p.timeToLive <= 0.0f) {
        ++expired;
        p = _live.back();
        _live.pop_back();
        continue;
      }
      p.direction *= 1.0f - 0.5f * dt;
      p.position += p.direction * dt;
      ++i;
    }
  }
  size_t live() const { return _live.size(); }
  uint64_t expired = 0;

 private:
  std::vector<SteadyParticle> _live;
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

  SteadyFloor floor;
  uint64_t liveParticles = 0;
  uint64_t floorParticles = 0;
  double engineSeconds = 0.0;
  double floorSeconds = 0.0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t allocationsBefore = kite_bench::allocationCount();
    const auto engineStart = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      technique->update(kDt);
      liveParticles += uint64_t(technique->getAliveParticleCount());
    }
    benchmark::ClobberMemory();
    const auto floorStart = std::chrono::steady_clock::now();
    allocations += kite_bench::allocationCount() - allocationsBefore;
    for (int frame = 0; frame < kFrames; ++frame) {
      floor.frame(kDt);
      floorParticles += floor.live();
    }
    benchmark::ClobberMemory();
    engineSeconds += std::chrono::duration<double>(floorStart - engineStart).count();
    floorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
  }
  const double frames = double(state.iterations()) * kFrames;
  state.counters["engine/floor time"] =
      (engineSeconds / double(liveParticles)) / (floorSeconds / double(floorParticles));
  state.counters["allocs/frame"] = double(allocations) / frames;
  state.counters["live/frame"] = double(liveParticles) / frames;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["particles"] = benchmark::Counter(double(liveParticles), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
  if (observer->expired == 0 || floor.expired == 0) state.SkipWithError("nothing expired");
  technique->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

BENCHMARK(BM_PSParticleSystem3DFrames)->Unit(benchmark::kMillisecond);

// A technique whose box emitter keeps its pool full (rate = quota / life)
// under a linear force, a two-entry colour map, an xyz scale, a geometry
// rotator and a texture animator, stepped with `forceUpdate`; against it, the
// floor: a plain array of the same particle fields put through the same
// arithmetic (age, expire and re-emit, force, colour lerp, scale, rotation,
// atlas step, move). Reports particles per millisecond for both, their
// ratio (engine time / floor time) and the allocations per engine frame.
constexpr float kLife = 2.0f;
constexpr int kAffectorFrames = 120;

kite::PSParticleSystem3D* makeAffectedTechnique(unsigned int quota) {
  auto* technique = new kite::PSParticleSystem3D();
  technique->setParticleQuota(quota);
  kite::PSBoxEmitter* box = kite::PSBoxEmitter::create();
  box->setDynEmissionRate(new kite::PSDynamicAttributeFixed(float(quota) / kLife));
  box->setDynTotalTimeToLive(new kite::PSDynamicAttributeFixed(kLife));
  box->setParticleDirection(kite::Vec3(0.0f, 20.0f, 0.0f));
  technique->addEmitter(box);
  kite::PSLinearForceAffector* force = kite::PSLinearForceAffector::create();
  force->setForceVector(kite::Vec3(0.0f, -9.8f, 0.0f));
  technique->addAffector(force);
  kite::PSColorAffector* colour = kite::PSColorAffector::create();
  colour->addColour(0.0f, kite::Vec4(1.0f, 1.0f, 0.0f, 1.0f));
  colour->addColour(1.0f, kite::Vec4(1.0f, 0.0f, 0.0f, 0.0f));
  technique->addAffector(colour);
  kite::PSScaleAffector* scale = kite::PSScaleAffector::create();
  scale->setDynScaleXYZ(new kite::PSDynamicAttributeFixed(0.5f));
  technique->addAffector(scale);
  technique->addAffector(kite::PSGeometryRotator::create());
  kite::PSTextureAnimator* animator = kite::PSTextureAnimator::create();
  animator->setTextureCoordsEnd(15);
  technique->addAffector(animator);
  technique->startParticleSystem();
  return technique;
}

struct FloorParticle {
  kite::Vec3 position, direction, axis;
  kite::Vec4 colour;
  kite::Quaternion orientation;
  float width, height, depth;
  float timeToLive, step, stepCount;
  uint16_t frame;
};

float floorUnit() { return float(std::rand()) * 4.656612873077393e-10f; }

void floorEmit(FloorParticle& p) {
  p.position = kite::Vec3(100.0f * floorUnit() - 50.0f, 100.0f * floorUnit() - 50.0f, 100.0f * floorUnit() - 50.0f);
  p.direction = kite::Vec3(0.0f, 20.0f, 0.0f);
  p.axis = kite::Vec3(floorUnit(), floorUnit(), floorUnit());
  p.axis.normalize();
  p.orientation = kite::Quaternion();
  p.colour = kite::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
  p.width = p.height = p.depth = 1.0f;
  p.timeToLive = kLife;
  p.frame = uint16_t(16.0f * floorUnit());
  p.step = kLife / 16.0f;
  p.stepCount = 0.0f;
}

void floorFrame(std::vector<FloorParticle>& particles, float dt) {
  const kite::Vec3 force = kite::Vec3(0.0f, -9.8f, 0.0f) * dt;
  const kite::Vec4 young(1.0f, 1.0f, 0.0f, 1.0f);
  const kite::Vec4 old(1.0f, 0.0f, 0.0f, 0.0f);
  for (FloorParticle& p : particles) {
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.0f) {
      floorEmit(p);
      continue;
    }
    const float age = (kLife - p.timeToLive) / kLife;
    p.direction += force;
    p.colour = young + (old - young) * age;
    const float ds = 0.5f * dt;
    p.width += ds;
    p.height += ds;
    p.depth += ds;
    p.orientation = kite::Quaternion(p.axis, 10.0f * dt) * p.orientation;
    p.stepCount += dt;
    if (p.stepCount > p.step) {
      p.stepCount -= p.step;
      p.frame = p.frame >= 15 ? 0 : uint16_t(p.frame + 1);
    }
    p.position += p.direction * dt;
  }
}

void BM_PSAffectedParticles(benchmark::State& state) {
  const auto quota = unsigned(state.range(0));
  kite::PSParticleSystem3D* technique = makeAffectedTechnique(quota);
  // Warm up until the pool is full.
  for (int frame = 0; frame < int(kLife * 60.0f) + 10; ++frame) technique->forceUpdate(kDt);
  std::vector<FloorParticle> floor(quota);
  for (FloorParticle& p : floor) floorEmit(p);

  kite_bench::timeTechniqueAgainstFloor(state, technique, quota, kAffectorFrames, kDt, [&] {
    floorFrame(floor, kDt);
    benchmark::DoNotOptimize(floor.data());
  });
}

BENCHMARK(BM_PSAffectedParticles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace ps_particle_system_bench
