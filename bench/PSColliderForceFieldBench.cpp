// A technique whose box emitter keeps its pool full (rate = quota / life)
// in a 100-unit cube, under a box collider that keeps particles inside a
// 150-unit box (bouncing them off its faces) and a force field with the
// default settings (two octaves, the 500-unit box around every particle),
// stepped with `forceUpdate`. Against it, the floor: a plain array of the
// same particle fields put through the same work (age, expire and re-emit,
// the same box test and face bounce, six noise samples of the same noise,
// move). Reports particles per millisecond for both, their ratio (engine
// time / floor time) and the allocations per engine frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "ParticleFloorTiming.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSBoxCollider.h"
#include "particle3d/script/PSBoxEmitter.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSForceFieldAffector.h"
#include "particle3d/script/PSNoise3D.h"
#include "particle3d/script/PSParticleSystem3D.h"

namespace ps_collider_force_field_bench {

constexpr float kLife = 2.0f;
constexpr float kSpeed = 20.0f;
constexpr float kEmitSize = 100.0f;
constexpr float kWallSize = 150.0f;
constexpr float kWorldSize = 500.0f;
constexpr float kScaleForce = 400.0f;
constexpr float kDelta = 1.0f;
constexpr int kFrames = 60;
constexpr float kDt = 1.0f / 60.0f;

kite::PSParticleSystem3D* makeTechnique(unsigned int quota) {
  auto* technique = new kite::PSParticleSystem3D();
  technique->setParticleQuota(quota);
  kite::PSBoxEmitter* box = kite::PSBoxEmitter::create();
  box->setWidth(kEmitSize);
  box->setHeight(kEmitSize);
  box->setDepth(kEmitSize);
  box->setDynEmissionRate(new kite::PSDynamicAttributeFixed(float(quota) / kLife));
  box->setDynTotalTimeToLive(new kite::PSDynamicAttributeFixed(kLife));
  box->setDynVelocity(new kite::PSDynamicAttributeFixed(kSpeed));
  box->setParticleDirection(kite::Vec3(0.0f, 1.0f, 0.0f));
  technique->addEmitter(box);
  kite::PSBoxCollider* walls = kite::PSBoxCollider::create();
  walls->setWidth(kWallSize);
  walls->setHeight(kWallSize);
  walls->setDepth(kWallSize);
  walls->setInnerCollision(true);
  technique->addAffector(walls);
  technique->addAffector(kite::PSForceFieldAffector::create());
  technique->startParticleSystem();
  return technique;
}

struct FloorParticle {
  kite::Vec3 position, direction;
  float timeToLive;
};

float floorUnit() { return float(std::rand()) * 4.656612873077393e-10f; }

void floorEmit(FloorParticle& p) {
  const float half = 0.5f * kEmitSize;
  p.position = kite::Vec3(kEmitSize * floorUnit() - half, kEmitSize * floorUnit() - half, kEmitSize * floorUnit() - half);
  p.direction = kite::Vec3(0.0f, kSpeed, 0.0f);
  p.timeToLive = kLife;
}

bool floorInside(const kite::Vec3& p) {
  const float half = 0.5f * kWallSize;
  return p.x >= -half && p.x <= half && p.y >= -half && p.y <= half && p.z >= -half && p.z <= half;
}

// Reverses the direction along the axis of the nearest wall.
void floorBounce(FloorParticle& p) {
  const float half = 0.5f * kWallSize;
  const float distances[6] = {p.position.x + half, half - p.position.x, p.position.y + half,
                              half - p.position.y, p.position.z + half, half - p.position.z};
  int nearest = 0;
  for (int face = 1; face < 6; ++face)
    if (distances[face] < distances[nearest]) nearest = face;
  float* axes[3] = {&p.direction.x, &p.direction.y, &p.direction.z};
  *axes[nearest / 2] = -*axes[nearest / 2];
}

void floorFrame(std::vector<FloorParticle>& particles, const kite::PSNoise3D& noise, float dt) {
  const float mapScale = 1.0f / kWorldSize;
  for (FloorParticle& p : particles) {
    if (p.timeToLive < dt) {
      floorEmit(p);
      continue;
    }
    p.timeToLive -= dt;
    const kite::Vec3 step = p.direction * dt;
    if (!floorInside(p.position)) {
      p.position -= step;
      floorBounce(p);
    } else if (!floorInside(p.position + step)) {
      floorBounce(p);
    }
    const float mx = (p.position.x + 0.5f * kWorldSize) * mapScale;
    const float my = (p.position.y + 0.5f * kWorldSize) * mapScale;
    const float mz = (p.position.z + 0.5f * kWorldSize) * mapScale;
    if (mx >= 0.0f && mx <= 1.0f && my >= 0.0f && my <= 1.0f && mz >= 0.0f && mz <= 1.0f) {
      const kite::Vec3 force(float(noise.noise(mx + kDelta, my, mz) - noise.noise(mx - kDelta, my, mz)),
                             float(noise.noise(mx, my + kDelta, mz) - noise.noise(mx, my - kDelta, mz)),
                             float(noise.noise(mx, my, mz + kDelta) - noise.noise(mx, my, mz - kDelta)));
      p.direction += force * (kScaleForce * dt);
    }
    p.position += p.direction * dt;
  }
}

void BM_PSCollidedForceFieldParticles(benchmark::State& state) {
  const auto quota = unsigned(state.range(0));
  kite::PSParticleSystem3D* technique = makeTechnique(quota);
  // Warm up until the pool is full.
  for (int frame = 0; frame < int(kLife * 60.0f) + 10; ++frame) technique->forceUpdate(kDt);
  std::vector<FloorParticle> floor(quota);
  for (FloorParticle& p : floor) floorEmit(p);
  kite::PSNoise3D noise;
  noise.initialise(2, 1.0, 1.0, 3.0);

  kite_bench::timeTechniqueAgainstFloor(state, technique, quota, kFrames, kDt, [&] {
    floorFrame(floor, noise, kDt);
    benchmark::DoNotOptimize(floor.data());
  });
}

BENCHMARK(BM_PSCollidedForceFieldParticles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace ps_collider_force_field_bench
