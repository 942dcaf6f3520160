// Particle renderers filling their geometry with GL switched off, each
// against a hand-written loop that produces the same geometry:
// - 10,000 billboards (four 36-byte vertices and six indices per quad)
//   against one loop writing camera-facing quads into one array;
// - 500 ribbon trails of 10 elements following moving particles against a
//   loop that advances as many trails and writes their ribbon vertices.
// Both report CPU time per frame, the engine/loop ratio and allocations per
// frame once warm; the billboards also time the loop reading the engine's
// particle records. The trail benchmark also runs with the trail stepped on
// every particle, as it was before it was stepped once per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "GLBenchSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "math/Mat4.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticle3DQuadRender.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSRender.h"
#include "particle3d/script/PSRibbonTrailRender.h"
#include "renderer/Renderer.h"

namespace ps_render_bench {

using Clock = std::chrono::steady_clock;

// Elapsed time since `start` in nanoseconds as a double, so per-phase times can be summed across
// frames without integer truncation.
double nanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Returns a bare technique with no emitter, affector or start call; the caller owns it and ends
// with `release`.
kite::PSParticleSystem3D* techniqueWithQuota(uint32_t quota) {
  auto* technique = new kite::PSParticleSystem3D();
  technique->setParticleQuota(quota);
  return technique;
}

// `live` particles spread over a square.
void placeParticles(kite::PSParticleSystem3D* technique, uint32_t live) {
  for (uint32_t i = 0; i < live; ++i) {
    // The result is dereferenced without a check, so `live` must not exceed the quota; both
    // callers pass exactly the quota given to `techniqueWithQuota`.
    auto* particle = static_cast<kite::PSParticle3D*>(technique->getParticlePool().activateFirstFree());
    // A grid 100 particles wide at 10-unit spacing; for example i = 250 gives (500, 20, 0).
    particle->position = kite::Vec3(float(i % 100) * 10.0f, float(i / 100) * 10.0f, 0.0f);
    particle->width = 8.0f;
    particle->height = 6.0f;
    particle->color = kite::Vec4(1.0f, 0.5f, 0.25f, 1.0f);
  }
}

// Only the fields the billboard loop reads, packed contiguously, in contrast to the engine's pool
// records.
struct FloorParticle {
  kite::Vec3 position;
  float width, height;
  kite::Vec4 colour;
};

// Two triangles per quad over corners ordered bottom-left, bottom-right, top-left, top-right; base
// 8 gives 8, 9, 11 and 8, 11, 10.
void writeQuadIndices(uint16_t* index, uint16_t base) {
  index[0] = base;
  index[1] = uint16_t(base + 1);
  index[2] = uint16_t(base + 3);
  index[3] = base;
  index[4] = uint16_t(base + 3);
  index[5] = uint16_t(base + 2);
}

// The hand-written billboard loop: the camera's right and up vectors,
// four vertices and six indices per particle into one array each.
void floorQuads(const std::vector<FloorParticle>& particles, const kite::Vec3& right, const kite::Vec3& up,
                std::vector<kite::ParticleVertex>& vertices, std::vector<uint16_t>& indices) {
  // Both arrays must already hold 4 vertices and 6 indices per particle; nothing here checks or
  // grows them.
  kite::ParticleVertex* v = vertices.data();
  uint16_t* index = indices.data();
  // Indices are 16-bit, so one batch can address at most 16,384 quads; 10,000 quads end with base
  // 39,996.
  uint16_t base = 0;
  for (const FloorParticle& p : particles) {
    // Half-extents along the camera axes: width 8 and right (1,0,0) give h = (4,0,0), height 6
    // gives u = (0,3,0), so v[0] sits at position − (4,3,0).
    const kite::Vec3 h = right * (p.width * 0.5f);
    const kite::Vec3 u = up * (p.height * 0.5f);
    v[0].position = p.position - h - u;
    v[1].position = p.position + h - u;
    v[2].position = p.position - h + u;
    v[3].position = p.position + h + u;
    v[0].texCoord = kite::Vec2(0.0f, 0.0f);
    v[1].texCoord = kite::Vec2(1.0f, 0.0f);
    v[2].texCoord = kite::Vec2(0.0f, 1.0f);
    v[3].texCoord = kite::Vec2(1.0f, 1.0f);
    v[0].colour = v[1].colour = v[2].colour = v[3].colour = p.colour;
    writeQuadIndices(index, base);
    v += 4;
    index += 6;
    base = uint16_t(base + 4);
  }
  // Nothing reads the arrays afterwards, so this keeps the compiler from dropping the writes.
  benchmark::DoNotOptimize(vertices.data());
  benchmark::DoNotOptimize(indices.data());
}

// The same loop reading the engine's particle records through the pool's
// list, to show what their layout costs by itself.
void floorQuadsFromPool(const kite::ParticlePool& pool, const kite::Vec3& right, const kite::Vec3& up,
                        std::vector<kite::ParticleVertex>& vertices, std::vector<uint16_t>& indices) {
  kite::ParticleVertex* v = vertices.data();
  uint16_t* index = indices.data();
  uint16_t base = 0;
  // Follows the pool's linked active list instead of a contiguous array, which is the layout cost
  // this loop isolates.
  for (const kite::Particle3D* p = pool.getFirstActive(); p != nullptr; p = kite::ParticlePool::getNextInList(p)) {
    const kite::Vec3 h = right * (p->width * 0.5f);
    const kite::Vec3 u = up * (p->height * 0.5f);
    v[0].position = p->position - h - u;
    v[1].position = p->position + h - u;
    v[2].position = p->position - h + u;
    v[3].position = p->position + h + u;
    v[0].texCoord = p->textureCorner1;
    // The two off-diagonal corners mix the stored corners: x from corner 2 with y from corner 1,
    // and the reverse for v[2].
    v[1].texCoord = kite::Vec2(p->textureCorner2.x, p->textureCorner1.y);
    v[2].texCoord = kite::Vec2(p->textureCorner1.x, p->textureCorner2.y);
    v[3].texCoord = p->textureCorner2;
    v[0].colour = v[1].colour = v[2].colour = v[3].colour = p->color;
    writeQuadIndices(index, base);
    v += 4;
    index += 6;
    base = uint16_t(base + 4);
  }
  benchmark::DoNotOptimize(vertices.data());
  benchmark::DoNotOptimize(indices.data());
}

void BM_PSBillboardFill(benchmark::State& state) {
  // The renderer needs a real context to exist even though the timed frames run with GL switched
  // off.
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  constexpr uint32_t kQuads = 10000;
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  kite::PSParticleSystem3D* technique = techniqueWithQuota(kQuads);
  kite::PSParticle3DQuadRender* quad = kite::PSParticle3DQuadRender::create();
  technique->setRender(quad);
  // Prepared before any particle is activated, so `placeParticles` has pool records to take.
  technique->prepare();
  placeParticles(technique, kQuads);

  // The floor copies the engine's live particles in list order, so both loops build the same quads
  // from the same data.
  std::vector<FloorParticle> floorParticles;
  for (kite::Particle3D* p = technique->getParticlePool().getFirstActive(); p != nullptr;
       p = kite::ParticlePool::getNextInList(p))
    floorParticles.push_back({p->position, p->width, p->height, p->color});
  // Sized once outside timing, so the hand loops never allocate inside a frame.
  std::vector<kite::ParticleVertex> floorVertices(kQuads * 4);
  std::vector<uint16_t> floorIndices(kQuads * 6);

  double engineNs = 0.0;
  double floorNs = 0.0;
  double poolLoopNs = 0.0;
  {
    kite_bench::NoGL noGL;
    // One frame times three phases back to back; each stopwatch covers only its own call.
    const auto frame = [&] {
      auto start = Clock::now();
      quad->render(renderer, kite::Mat4::IDENTITY, technique);
      // `clean` is inside the engine's timed span, so its cost counts against the renderer.
      renderer->clean();
      engineNs += nanosecondsSince(start);
      start = Clock::now();
      floorQuads(floorParticles, kite::Vec3(1.0f, 0.0f, 0.0f), kite::Vec3(0.0f, 1.0f, 0.0f), floorVertices,
                 floorIndices);
      floorNs += nanosecondsSince(start);
      start = Clock::now();
      floorQuadsFromPool(technique->getParticlePool(), kite::Vec3(1.0f, 0.0f, 0.0f), kite::Vec3(0.0f, 1.0f, 0.0f),
                         floorVertices, floorIndices);
      poolLoopNs += nanosecondsSince(start);
    };
    for (int warm = 0; warm < 3; ++warm) frame();
    // The warm-up frames are discarded from every total so one-off growth does not skew the
    // per-frame figures.
    engineNs = floorNs = poolLoopNs = 0.0;
    // Counted as the difference of the global allocation counter around each frame; the hand loops
    // only write into pre-sized vectors, so any count comes from the engine.
    uint64_t allocations = 0;
    for (auto _ : state) {
      const uint64_t before = kite_bench::allocationCount();
      frame();
      allocations += kite_bench::allocationCount() - before;
    }
    const double frames = double(state.iterations());
    // Nanoseconds divided by frames, then by 1000 for microseconds: 3,000,000 ns over 1,000 frames
    // is 3 µs.
    state.counters["engine_us_per_frame"] = engineNs / frames / 1000.0;
    state.counters["loop_us_per_frame"] = floorNs / frames / 1000.0;
    // Above 1 means the engine took longer than the hand loop for the same quads.
    state.counters["ratio"] = engineNs / floorNs;
    state.counters["loop_over_pool_us_per_frame"] = poolLoopNs / frames / 1000.0;
    state.counters["allocations_per_frame"] = double(allocations) / frames;
  }
  // Checked after timing: the renderer must have produced 6 indices for each of the 10,000 quads,
  // 60,000 in all, or the run is flagged.
  if (quad->getIndices().size() != kQuads * 6) state.SkipWithError("not every quad was written");
  technique->release();
  // Clears the objects queued by the `create` calls.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

BENCHMARK(BM_PSBillboardFill)->Unit(benchmark::kMillisecond);

// The hand-written trail loop: a ring of elements per trail, extended in
// steps of the element length towards its particle, and two vertices per
// element spread across the ribbon, facing the eye.
struct FloorTrail {
  // A ring of positions; `head` is the slot of the newest element and `count` how many slots from
  // `head` onwards are drawn, growing to 10.
  kite::Vec3 elements[10];
  int head = 0;
  int count = 2;
};

void floorTrails(std::vector<FloorTrail>& trails, const std::vector<kite::Vec3>& targets, float elementLength,
                 const kite::Vec3& eye, std::vector<kite::ParticleVertex>& vertices) {
  constexpr int kElements = 10;
  for (size_t t = 0; t < trails.size(); ++t) {
    FloorTrail& trail = trails[t];
    const kite::Vec3& target = targets[t];
    // Pins the head exactly one element length from the element after it and opens a new head at
    // the target until the target is within reach. With next at (0,0,0), target (25,0,0) and
    // length 10, elements land at (10,0,0) and (20,0,0), with the head at the target.
    for (;;) {
      const kite::Vec3& next = trail.elements[(trail.head + 1) % kElements];
      kite::Vec3 diff = target - next;
      const float length = diff.length();
      if (length < elementLength) {
        trail.elements[trail.head] = target;
        break;
      }
      trail.elements[trail.head] = next + diff * (elementLength / length);
      // Adding kElements before the modulo keeps the index non-negative when head is 0.
      trail.head = (trail.head + kElements - 1) % kElements;
      trail.elements[trail.head] = target;
      if (trail.count < kElements) ++trail.count;
      if ((target - trail.elements[(trail.head + 1) % kElements]).length() <= elementLength) break;
    }
    // Each trail owns 20 vertex slots; writes go by ring slot `e`, not draw order `i`.
    kite::ParticleVertex* out = &vertices[t * kElements * 2];
    for (int i = 0; i < trail.count; ++i) {
      const int e = (trail.head + i) % kElements;
      const kite::Vec3& here = trail.elements[e];
      const kite::Vec3& before = trail.elements[(e + kElements - 1) % kElements];
      const kite::Vec3& after = trail.elements[(e + 1) % kElements];
      // Forward difference at the head, backward at the tail, central difference in between.
      const kite::Vec3 tangent = i == 0 ? after - here : (i == trail.count - 1 ? here - before : after - before);
      kite::Vec3 side;
      // Perpendicular to both the trail and the line of sight, so the ribbon faces the eye; scaled
      // to a half-width of 2.5.
      kite::Vec3::cross(tangent, eye - here, &side);
      side.normalize();
      side *= 2.5f;
      out[2 * e].position = here - side;
      out[2 * e + 1].position = here + side;
      out[2 * e].colour = out[2 * e + 1].colour = kite::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
      out[2 * e].texCoord = kite::Vec2(0.0f, 0.0f);
      out[2 * e + 1].texCoord = kite::Vec2(1.0f, 0.0f);
    }
  }
  benchmark::DoNotOptimize(vertices.data());
}

// Moves every particle a little along a circle of its own.
void moveParticles(kite::PSParticleSystem3D* technique, float time) {
  // Particle i circles a centre on a grid 25 wide at 40-unit spacing with radius 30; i = 27
  // circles (80, 40, 0).
  int i = 0;
  for (kite::Particle3D* p = technique->getParticlePool().getFirstActive(); p != nullptr;
       p = kite::ParticlePool::getNextInList(p), ++i) {
    const float phase = time * 3.0f + float(i);
    p->position = kite::Vec3(float(i % 25) * 40.0f + 30.0f * std::cos(phase),
                             float(i / 25) * 40.0f + 30.0f * std::sin(phase), 0.0f);
  }
}

// `stepOnEveryParticle` decides whether every `updateForParticle` call gets true as its third
// argument or only the first call of each frame.
void trailBenchmark(benchmark::State& state, bool stepOnEveryParticle) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  constexpr uint32_t kTrails = 500;
  constexpr float kDt = 1.0f / 60.0f;
  kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
  kite::Node* holder = kite::Node::create();
  // The holder keeps a parent for the technique during the run; teardown removes and releases in
  // the reverse order.
  holder->retain();
  kite::PSParticleSystem3D* technique = techniqueWithQuota(kTrails);
  holder->addChild(technique);
  kite::PSRibbonTrailRender* trail = kite::PSRibbonTrailRender::create();
  // Matches the hand loop: 10 elements of length 10.
  trail->setTrailLength(100.0f);
  technique->setRender(trail);
  technique->prepare();
  placeParticles(technique, kTrails);
  // Pointers are gathered once so each frame indexes them instead of walking the list.
  std::vector<kite::PSParticle3D*> particles;
  for (kite::Particle3D* p = technique->getParticlePool().getFirstActive(); p != nullptr;
       p = kite::ParticlePool::getNextInList(p))
    particles.push_back(static_cast<kite::PSParticle3D*>(p));

  std::vector<FloorTrail> floor(kTrails);
  std::vector<kite::Vec3> targets(kTrails);
  std::vector<kite::ParticleVertex> floorVertices(kTrails * 10 * 2);
  const kite::Vec3 eye(500.0f, 400.0f, 800.0f);

  double engineNs = 0.0;
  double floorNs = 0.0;
  float time = 0.0f;
  {
    kite_bench::NoGL noGL;
    const auto frame = [&] {
      // Time advances and particles move before the stopwatch starts, so movement is excluded from
      // both measurements.
      time += kDt;
      moveParticles(technique, time);
      auto start = Clock::now();
      for (size_t i = 0; i < particles.size(); ++i)
        trail->updateForParticle(particles[i], kDt, stepOnEveryParticle || i == 0);
      trail->render(renderer, kite::Mat4::IDENTITY, technique);
      renderer->clean();
      engineNs += nanosecondsSince(start);

      // Targets are copied outside the timed span so the hand loop times only trail work.
      for (size_t i = 0; i < particles.size(); ++i) targets[i] = particles[i]->position;
      start = Clock::now();
      floorTrails(floor, targets, 10.0f, eye, floorVertices);
      floorNs += nanosecondsSince(start);
    };
    // Warm-up frames are discarded so the trails start from positions they have already followed.
    for (int warm = 0; warm < 30; ++warm) frame();
    engineNs = floorNs = 0.0;
    uint64_t allocations = 0;
    for (auto _ : state) {
      const uint64_t before = kite_bench::allocationCount();
      frame();
      allocations += kite_bench::allocationCount() - before;
    }
    const double frames = double(state.iterations());
    state.counters["engine_us_per_frame"] = engineNs / frames / 1000.0;
    state.counters["loop_us_per_frame"] = floorNs / frames / 1000.0;
    state.counters["ratio"] = engineNs / floorNs;
    state.counters["allocations_per_frame"] = double(allocations) / frames;
  }
  technique->removeFromParent();
  technique->release();
  holder->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Both registrations share one body and differ only in the stepping flag.
void BM_PSRibbonTrailFill(benchmark::State& state) { trailBenchmark(state, false); }
void BM_PSRibbonTrailFillSteppedPerParticle(benchmark::State& state) { trailBenchmark(state, true); }

BENCHMARK(BM_PSRibbonTrailFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PSRibbonTrailFillSteppedPerParticle)->Unit(benchmark::kMillisecond);

}  // namespace ps_render_bench
