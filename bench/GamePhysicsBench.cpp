// One game frame of physics: ZQBox2d::step over 200 dynamic bodies with
// entities, against a hand-written loop in the same run that steps an
// identical world with the same iterations and copies the same positions and
// angles to the same kind of nodes. The bodies bounce without loss inside a
// closed arena, so neither world ever falls asleep and every frame does the
// same work. Reports allocations per frame of the wrapper (expected 0;
// Box2D's own allocations go through malloc and are not counted) and the
// wrapper's time relative to the hand loop (target at most 1.2, printed
// beside it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "entities/EntityBase.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"

namespace game_physics_bench {

constexpr int kBodies = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kArena = 40.0f;  // metres

// An entity that places its node where its body is, as stage objects do.
class BenchEntity : public EntityBase {
 public:
  static BenchEntity* make() {
    auto* entity = new BenchEntity();
    entity->init();
    return entity;
  }
  // The catalogue is of no use here.
  bool init() override { return kite::Node::init(); }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  void setAngleFromBody(float degrees) override { setRotation(degrees); }
  int getType() override { return 2; }
};

// Walls around the arena, then bodies on a grid with varied velocities.
void fillWorld(b2World* world, std::vector<BenchEntity*>& entities) {
  b2BodyDef wallDef;
  b2Body* walls = world->CreateBody(&wallDef);
  const b2Vec2 corners[4] = {{0, 0}, {kArena, 0}, {kArena, kArena}, {0, kArena}};
  for (int i = 0; i < 4; ++i) {
    b2EdgeShape edge;
    box2d_compat::setEdge(edge, corners[i], corners[(i + 1) % 4]);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &edge;
    fixtureDef.friction = 0.0f;
    fixtureDef.restitution = 1.0f;
    walls->CreateFixture(&fixtureDef);
  }
  for (int i = 0; i < kBodies; ++i) {
    BenchEntity* entity = BenchEntity::make();
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(2.0f + 2.5f * float(i % 15), 2.0f + 2.5f * float(i / 15));
    bodyDef.linearVelocity.Set(float(i % 7) - 3.0f, float(i % 5) - 2.0f + 0.5f);
    bodyDef.angularVelocity = float(i % 3) - 1.0f;
    box2d_compat::setUserEntity(bodyDef, entity);
    b2Body* body = world->CreateBody(&bodyDef);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &shape;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = 0.0f;
    fixtureDef.restitution = 1.0f;
    box2d_compat::setUserEntity(fixtureDef, entity);
    body->CreateFixture(&fixtureDef);
    entities.push_back(entity);
  }
}

// The reference: the same step and copy-back, written out by hand.
void handStep(b2World* world) {
  world->Step(kFrame, 8, 1);
  for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
    auto* entity = box2d_compat::userEntity(body);
    if (entity == nullptr) continue;
    const b2Vec2& position = body->GetPosition();
    entity->setPosition(position.x * 32.0f, position.y * 32.0f);
    entity->setRotation(body->GetAngle() * -57.29578f);
  }
}

double secondsOf(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

void BM_ZQBox2dStep(benchmark::State& state) {
  kite::Director::getInstance();  // nodes take their services from it
  std::vector<BenchEntity*> entities;
  ZQBox2d wrapper;
  fillWorld(wrapper.getWorld(), entities);
  // No gravity, so nothing comes to rest; otherwise the settings the wrapper
  // gives its own world.
  wrapper.getWorld()->SetGravity(b2Vec2(0.0f, 0.0f));
  b2World reference(b2Vec2(0.0f, 0.0f));
  reference.SetAllowSleeping(true);
  reference.SetContinuousPhysics(true);
  fillWorld(&reference, entities);
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  for (int i = 0; i < 10; ++i) {
    wrapper.step(kFrame);
    handStep(&reference);
  }

  double wrapperSeconds = 0;
  double handSeconds = 0;
  std::uint64_t wrapperAllocations = 0;
  bool wrapperFirst = true;
  for (auto _ : state) {
    // The two worlds take turns going first, so neither always finds the
    // caches filled by the other.
    for (int turn = 0; turn < 2; ++turn) {
      const auto start = std::chrono::steady_clock::now();
      if (wrapperFirst == (turn == 0)) {
        const std::uint64_t allocationsBefore = kite_bench::allocationCount();
        wrapper.step(kFrame);
        const std::uint64_t allocations = kite_bench::allocationCount() - allocationsBefore;
        wrapperSeconds += secondsOf(std::chrono::steady_clock::now() - start);
        wrapperAllocations += allocations;
      } else {
        handStep(&reference);
        handSeconds += secondsOf(std::chrono::steady_clock::now() - start);
      }
    }
    wrapperFirst = !wrapperFirst;
  }
  const double frames = double(state.iterations());
  state.counters["allocs/frame"] = double(wrapperAllocations) / frames;
  state.counters["wrapper us/frame"] = wrapperSeconds / frames * 1e6;
  state.counters["hand us/frame"] = handSeconds / frames * 1e6;
  state.counters["wrapper/hand"] = wrapperSeconds / handSeconds;
  state.counters["wrapper/hand target"] = 1.2;
  state.counters["awake bodies"] = [&] {
    int awake = 0;
    for (b2Body* body = wrapper.getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
      awake += body->IsAwake() && body->GetType() == b2_dynamicBody;
    return double(awake);
  }();

  for (BenchEntity* entity : entities) entity->release();
}

BENCHMARK(BM_ZQBox2dStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace game_physics_bench
