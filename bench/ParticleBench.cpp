// 10 particle systems of 1,000 live particles each, updated every frame:
// gravity mode with radial and tangential acceleration, the FREE position
// type under a moving emitter, particles that turn and change colour. GL
// calls are switched off, so uploading the quads costs nothing. Reports the
// time per particle update, the allocations per frame, and the ratio to a
// hand-written loop over a plain array of the same records doing the same
// arithmetic and quad writes without virtual calls, measured in the same run.
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen) to create the
// systems' buffers and program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "2d/ParticleSystemQuad.h"
#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

namespace particle_bench {

constexpr int kSystems = 10;
constexpr int kParticles = 1000;
constexpr float kDt = 1.0f / 60.0f;

using Particle = kite::ParticleSystem::Particle;

bool haveContext() {
  static const bool ready = kite_bench::haveGLContextWithGPUInfo();
  return ready;
}

kite::ParticleSystemQuad* makeSystem(int index) {
  kite::ParticleSystemQuad* system = kite::ParticleSystemQuad::createWithTotalParticles(kParticles);
  system->retain();
  uint32_t seed = 17u + static_cast<uint32_t>(index);
  system->setRandomSource([seed]() mutable {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>(seed >> 1);
  });
  // Immortal particles: every frame updates the same 1,000.
  system->setLife(1.0e6f);
  system->setEmissionRate(1.0e9f);
  system->setDuration(kite::ParticleSystem::DURATION_INFINITY);
  system->setPositionType(kite::ParticleSystem::PositionType::FREE);
  system->setPosVar(kite::Vec2(20, 20));
  system->setAngle(90.0f);
  system->setAngleVar(180.0f);
  system->setSpeed(50.0f);
  system->setSpeedVar(30.0f);
  system->setGravity(kite::Vec2(0, -10));
  system->setRadialAccel(5.0f);
  system->setRadialAccelVar(5.0f);
  system->setTangentialAccel(3.0f);
  system->setTangentialAccelVar(3.0f);
  system->setStartSpinVar(180.0f);
  system->setEndSpin(3.6e8f);  // turning about a full turn a second
  system->setStartSize(8.0f);
  system->setStartSizeVar(4.0f);
  system->setEndSize(2.0f);
  system->setStartColor(kite::Color4F(1.0f, 0.5f, 0.2f, 1.0f));
  system->setStartColorVar(kite::Color4F(0.1f, 0.1f, 0.1f, 0.0f));
  system->setEndColor(kite::Color4F(0.2f, 0.2f, 1.0f, 0.0f));
  system->setPosition(100.0f + 10.0f * float(index), 100.0f);
  return system;
}

// The emitters drift, so FREE particles must be placed against the moved
// node every frame.
void moveEmitters(const std::vector<kite::ParticleSystemQuad*>& systems, int frame) {
  for (size_t i = 0; i < systems.size(); ++i) {
    systems[i]->setPosition(100.0f + 10.0f * float(i) + float(frame % 64), 100.0f + float(frame % 32));
  }
}

inline GLubyte referenceByte(float value) {
  if (!(value > 0.0f)) return 0;
  return value < 255.0f ? static_cast<GLubyte>(value) : 255;
}

// The same step and quad write as the engine's, inlined, over plain arrays.
void referenceStep(Particle* particles, kite::V3F_C4B_T2F_Quad* quads, int count, const kite::Vec2& gravity,
                   const kite::Mat4& worldToNode, const kite::Vec3& currentInNode) {
  for (int i = 0; i < count; ++i) {
    Particle& p = particles[i];
    p.timeToLive -= kDt;
    if (!(p.timeToLive > 0.0f)) continue;
    kite::Vec2 radial;
    if (p.pos.x != 0.0f || p.pos.y != 0.0f) {
      const float inverseLength = 1.0f / std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
      radial = kite::Vec2(p.pos.x * inverseLength, p.pos.y * inverseLength);
    }
    const float ax = radial.x * p.radialAccel - radial.y * p.tangentialAccel + gravity.x;
    const float ay = radial.y * p.radialAccel + radial.x * p.tangentialAccel + gravity.y;
    p.dir.x += ax * kDt;
    p.dir.y += ay * kDt;
    p.pos.x += p.dir.x * kDt;
    p.pos.y += p.dir.y * kDt;
    p.color.r += p.deltaColor.r * kDt;
    p.color.g += p.deltaColor.g * kDt;
    p.color.b += p.deltaColor.b * kDt;
    p.color.a += p.deltaColor.a * kDt;
    p.size = std::max(0.0f, p.size + p.deltaSize * kDt);
    p.rotation += p.deltaRotation * kDt;

    kite::Vec3 start(p.startPos.x, p.startPos.y, 0.0f);
    worldToNode.transformPoint(&start);
    const float x = p.pos.x - (currentInNode.x - start.x);
    const float y = p.pos.y - (currentInNode.y - start.y);

    kite::V3F_C4B_T2F_Quad& quad = quads[i];
    const kite::Color4B color(referenceByte(p.color.r * 255.0f), referenceByte(p.color.g * 255.0f),
                              referenceByte(p.color.b * 255.0f), referenceByte(p.color.a * 255.0f));
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
    const float h = p.size / 2.0f;
    const float r = -p.rotation * 0.017453292f;
    const float cr = std::cos(r);
    const float sr = std::sin(r);
    quad.bl.vertices.x = -h * cr + h * sr + x;
    quad.bl.vertices.y = -h * sr - h * cr + y;
    quad.br.vertices.x = h * cr + h * sr + x;
    quad.br.vertices.y = h * sr - h * cr + y;
    quad.tr.vertices.x = h * cr - h * sr + x;
    quad.tr.vertices.y = h * sr + h * cr + y;
    quad.tl.vertices.x = -h * cr - h * sr + x;
    quad.tl.vertices.y = -h * sr + h * cr + y;
  }
}

// Seconds per particle update of the reference, over copies of the
// systems' records.
double referenceSecondsPerParticle(const std::vector<kite::ParticleSystemQuad*>& systems, int firstFrame) {
  std::vector<std::vector<Particle>> records;
  for (kite::ParticleSystemQuad* system : systems) {
    records.emplace_back(system->getParticles(), system->getParticles() + system->getParticleCount());
  }
  std::vector<kite::V3F_C4B_T2F_Quad> quads(kParticles);
  constexpr int kFrames = 300;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = firstFrame; frame < firstFrame + kFrames; ++frame) {
    moveEmitters(systems, frame);
    for (size_t s = 0; s < systems.size(); ++s) {
      const kite::Vec2 current = systems[s]->convertToWorldSpace(kite::Vec2::ZERO);
      const kite::Mat4 worldToNode = systems[s]->getWorldToNodeTransform();
      kite::Vec3 currentInNode(current.x, current.y, 0.0f);
      worldToNode.transformPoint(&currentInNode);
      referenceStep(records[s].data(), quads.data(), int(records[s].size()), systems[s]->getGravity(), worldToNode,
                    currentInNode);
      benchmark::DoNotOptimize(quads.data());
      benchmark::ClobberMemory();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds / (double(kFrames) * kSystems * kParticles);
}

void BM_ParticleSystemsUpdate(benchmark::State& state) {
  if (!haveContext()) return state.SkipWithError("no GL context");
  kite::Director::getInstance();
  std::vector<kite::ParticleSystemQuad*> systems;
  for (int i = 0; i < kSystems; ++i) systems.push_back(makeSystem(i));
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  kite_bench::NoGL noGL;
  int frame = 0;
  // The first frame fills every system.
  for (kite::ParticleSystemQuad* system : systems) system->update(kDt);
  for (kite::ParticleSystemQuad* system : systems) {
    if (system->getParticleCount() != kParticles) return state.SkipWithError("systems did not fill");
  }

  const std::uint64_t allocationsBefore = kite_bench::allocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    moveEmitters(systems, ++frame);
    for (kite::ParticleSystemQuad* system : systems) system->update(kDt);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double frames = double(state.iterations());
  state.counters["allocs/frame"] = double(kite_bench::allocationCount() - allocationsBefore) / frames;
  state.counters["time/particle"] = benchmark::Counter(double(kSystems * kParticles),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
  const double reference = referenceSecondsPerParticle(systems, frame + 1);
  state.counters["x hand-written"] = seconds / (frames * kSystems * kParticles) / reference;

  for (kite::ParticleSystemQuad* system : systems) system->release();
}

BENCHMARK(BM_ParticleSystemsUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace particle_bench
