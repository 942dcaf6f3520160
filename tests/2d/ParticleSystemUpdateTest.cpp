// Particle emission and simulation against hand-computed steps. The random
// source is replaced: a constant 2^30 makes every "base ± variance" draw the
// base exactly, and a scripted sequence shows the order of the draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "2d/ParticleSystem.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "support/DirectorEnder.h"

namespace particle_update_test {

using kite::Color4F;
using kite::ParticleSystem;
using kite::Vec2;

// Returned by the default random source of RecordingSystem::create, so emitted particles take the
// base of every ranged value.
constexpr int32_t kMiddle = 1 << 30;  // r = 0.5, R = 0
// Together with 0, which the scripted source returns for R = -1, this lets a test choose either
// end of each variance.
constexpr int32_t kTop = 2147483647;  // r = 1, R = 1

// Records the quad writes of every update instead of drawing.
class RecordingSystem : public ParticleSystem {
 public:
  // Autoreleased, so TearDown's pool clear frees the system after the test.
  static RecordingSystem* create(int total) {
    auto* system = new RecordingSystem();
    EXPECT_TRUE(system->initWithTotalParticles(total));
    system->autorelease();
    system->setRandomSource([] { return kMiddle; });
    return system;
  }

  // Records the slot, position and time to live of each particle stepped in an update, in stepping
  // order, instead of writing a quad.
  void updateQuadWithParticle(Particle* particle, const Vec2& newPosition) override {
    writes.push_back({_particleIdx, newPosition, particle->timeToLive});
  }
  // Counts whole updates, since it runs once per update even when no particle is written.
  void postStep() override { ++postSteps; }

  struct Write {
    int index;
    Vec2 position;
    float timeToLive;
  };
  std::vector<Write> writes;
  int postSteps = 0;
};

class ParticleSystemUpdateTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  // Clearing the current pool releases every autoreleased system and node the test made.
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

  // Emits one particle per update of dt (rate 1 / dt) that lives life
  // seconds, in gravity mode without forces.
  static RecordingSystem* oneAtATime(int total, float life, float dt) {
    RecordingSystem* system = RecordingSystem::create(total);
    system->setLife(life);
    // The factor 1.001 makes each update ask for slightly more than one birth. For example, dt
    // 0.25 gives 4.004 per second, or 1.001 per update, so float rounding cannot delay a birth.
    system->setEmissionRate(1.0f / dt * 1.001f);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    return system;
  }
};

// With life 1 ± 1, start colour 0.5 ± 0.5 and end colour 0 ± 1, the scripted draws give life 2 and
// start colour (1, 0, 1, 0). The end colour (0, 1, 0, 1) then gives deltaColor = (end − start) /
// life = (−0.5, 0.5, −0.5, 0.5). Spins +90 and −90 give deltaRotation (−90 − 90) / 2 = −90.
TEST_F(ParticleSystemUpdateTest, DrawsFollowTheFixedOrder) {
  RecordingSystem* system = RecordingSystem::create(1);
  system->setLife(1.0f);
  system->setLifeVar(1.0f);
  system->setPosVar(Vec2(10, 20));
  system->setStartColor(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
  system->setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
  system->setEndColorVar(Color4F(1, 1, 1, 1));
  system->setStartSize(4.0f);
  system->setStartSizeVar(2.0f);
  system->setEndSize(8.0f);
  system->setEndSizeVar(2.0f);
  system->setStartSpinVar(90.0f);
  system->setEndSpinVar(90.0f);
  system->setAngleVar(90.0f);
  system->setSpeed(10.0f);
  system->setSpeedVar(10.0f);
  system->setRadialAccelVar(3.0f);
  system->setTangentialAccelVar(5.0f);

  // Draw n gives R = +1 for the listed draws, -1 for the others.
  std::vector<bool> high = {true,                      // life: 2
                            true,  false,              // position x +10, y -20
                            true,  false, true, false,  // start colour 1, 0, 1, 0
                            false, true,  false, true,  // end colour 0, 1, 0, 1 (clamped)
                            true,  false,              // start size 6, end size 6
                            true,  false,              // spin +90, -90
                            true,                      // angle +90
                            false,                     // speed 0
                            true,  false};             // radial +3, tangential -5
  size_t draw = 0;
  // draw is captured by reference, so after addParticle it holds the number of draws made. Draws
  // past the list return 0.
  system->setRandomSource([&] { return draw < high.size() && high[draw++] ? kTop : 0; });
  ASSERT_TRUE(system->addParticle());
  EXPECT_EQ(draw, high.size()) << "one draw per ranged value";

  const ParticleSystem::Particle& p = system->getParticles()[0];
  EXPECT_FLOAT_EQ(p.timeToLive, 2.0f);
  EXPECT_FLOAT_EQ(p.pos.x, 10.0f);
  EXPECT_FLOAT_EQ(p.pos.y, -20.0f);
  EXPECT_EQ(p.color, Color4F(1, 0, 1, 0));
  EXPECT_FLOAT_EQ(p.deltaColor.r, -0.5f);
  EXPECT_FLOAT_EQ(p.deltaColor.g, 0.5f);
  EXPECT_FLOAT_EQ(p.deltaColor.b, -0.5f);
  EXPECT_FLOAT_EQ(p.deltaColor.a, 0.5f);
  EXPECT_FLOAT_EQ(p.size, 6.0f);
  EXPECT_FLOAT_EQ(p.deltaSize, 0.0f);
  EXPECT_FLOAT_EQ(p.rotation, 90.0f);
  EXPECT_FLOAT_EQ(p.deltaRotation, -90.0f);
  // The angle is 90° and the speed is 10 − 10 = 0, so the direction is zero up to cosine residue.
  EXPECT_NEAR(p.dir.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.dir.y, 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(p.radialAccel, 3.0f);
  EXPECT_FLOAT_EQ(p.tangentialAccel, -5.0f);
}

// In radius mode, an end radius equal to the start gives deltaRadius 0. Otherwise deltaRadius is
// (end − start) / life = (30 − 10) / 2 = 10. Rotation per second is stored in radians: 90 × π /
// 180.
TEST_F(ParticleSystemUpdateTest, RadiusModeDrawsBothRadiiAndKeepsTheStartOne) {
  RecordingSystem* system = RecordingSystem::create(2);
  system->setEmitterMode(ParticleSystem::Mode::RADIUS);
  system->setLife(2.0f);
  system->setStartRadius(10.0f);
  system->setEndRadius(ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS);
  system->setRotatePerSecond(90.0f);
  ASSERT_TRUE(system->addParticle());
  const ParticleSystem::Particle& kept = system->getParticles()[0];
  EXPECT_EQ(kept.radius, 10.0f);
  EXPECT_EQ(kept.deltaRadius, 0.0f);
  EXPECT_FLOAT_EQ(kept.degreesPerSecond, 90.0f * 0.017453292f);

  system->setEndRadius(30.0f);
  ASSERT_TRUE(system->addParticle());
  EXPECT_FLOAT_EQ(system->getParticles()[1].deltaRadius, 10.0f);
}

// With the default emission rate of zero, elapsed time never advances, so the 0.1 s duration never
// ends the system and nothing is born.
TEST_F(ParticleSystemUpdateTest, ZeroEmissionRateEmitsNothingAndNeverEnds) {
  RecordingSystem* system = RecordingSystem::create(10);
  system->setLife(1.0f);
  system->setDuration(0.1f);
  for (int i = 0; i < 20; ++i) system->update(0.05f);
  EXPECT_EQ(system->getParticleCount(), 0);
  EXPECT_EQ(system->getElapsed(), 0.0f);
  EXPECT_TRUE(system->isActive());
}

// A 5 s step at rate 1000 asks for 5,000 births, but emission stops at the 7 slots.
TEST_F(ParticleSystemUpdateTest, LargeStepFillsTheSystemOnly) {
  RecordingSystem* system = RecordingSystem::create(7);
  system->setLife(100.0f);
  system->setEmissionRate(1000.0f);
  system->setDuration(ParticleSystem::DURATION_INFINITY);
  system->update(5.0f);
  EXPECT_EQ(system->getParticleCount(), 7);
  EXPECT_EQ(system->getParticleIndex(), 7);
  const float banked = system->getEmitCounter();
  system->update(5.0f);
  EXPECT_EQ(system->getParticleCount(), 7);
  // When every slot is full, the step adds nothing to the emit counter, so no backlog builds up to
  // be released later.
  EXPECT_EQ(system->getEmitCounter(), banked) << "a full system banks no time";
}

TEST_F(ParticleSystemUpdateTest, DurationStopsOnTheUpdateThatPassesIt) {
  RecordingSystem* system = RecordingSystem::create(100);
  system->setLife(10.0f);
  system->setEmissionRate(10.0f);
  system->setDuration(0.5f);
  // Elapsed is summed in float exactly as the system would sum it, so the test knows which update
  // first passes 0.5.
  const float dt = 1.0f / 60.0f;
  float elapsed = 0.0f;
  int updates = 0;
  while (elapsed <= 0.5f) {
    elapsed += dt;
    ++updates;
  }
  for (int i = 1; i < updates; ++i) system->update(dt);
  EXPECT_TRUE(system->isActive());
  system->update(dt);
  EXPECT_FALSE(system->isActive()) << "after " << updates << " updates";
  // On stopping, elapsed is clamped to the duration and the emit counter is zeroed.
  EXPECT_EQ(system->getElapsed(), 0.5f);
  EXPECT_EQ(system->getEmitCounter(), 0.0f);
  const int count = system->getParticleCount();
  system->update(dt);
  // Living particles keep their 10 s life after the system stops; only emission ends.
  EXPECT_EQ(system->getParticleCount(), count) << "no more emission; the particles live on";
}

// The list's maxParticles of 25 replaces the capacity of 1. The rate, total / life = 25 / 0, is
// infinite, so one update fills every slot and every newborn dies with no quad written. postStep
// still runs once.
TEST_F(ParticleSystemUpdateTest, LifeOfZeroFillsAndEmptiesInOneUpdate) {
  RecordingSystem* system = RecordingSystem::create(1);
  kite::ValueMap list;
  list["maxParticles"] = 25;
  list["particleLifespan"] = 0.0f;
  list["duration"] = -1.0f;
  ASSERT_TRUE(system->initWithDictionary(list, ""));
  EXPECT_TRUE(std::isinf(system->getEmissionRate()));
  system->update(0.01f);
  EXPECT_EQ(system->getParticleCount(), 0);
  EXPECT_TRUE(system->writes.empty());
  EXPECT_EQ(system->postSteps, 1);
}

TEST_F(ParticleSystemUpdateTest, TimeToLiveReachingExactlyZeroDies) {
  // Life 0.5 in steps of 0.25: the first update births the particle and steps it to 0.25.
  RecordingSystem* system = oneAtATime(1, 0.5f, 0.25f);
  system->update(0.25f);
  ASSERT_EQ(system->getParticleCount(), 1);
  EXPECT_EQ(system->writes.back().timeToLive, 0.25f);
  system->update(0.25f);
  // A time to live of exactly zero counts as dead, and a dead particle gets no quad write.
  EXPECT_EQ(system->getParticleCount(), 0);
  EXPECT_EQ(system->writes.size(), 1u);
}

// When slot 1 dies, the last particle moves into it and is stepped in the same pass. So its time
// to live of 9 becomes 8 and it is written under index 1, at (7, 7) because it has no speed.
TEST_F(ParticleSystemUpdateTest, DeadParticleTakesTheLastOneIntoItsSlot) {
  RecordingSystem* system = RecordingSystem::create(3);
  system->setLife(10.0f);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(system->addParticle());
  ParticleSystem::Particle* records = system->getParticles();
  records[0].timeToLive = 5.0f;
  records[1].timeToLive = 0.5f;  // dies at the next step
  records[2].timeToLive = 9.0f;
  records[2].pos = Vec2(7, 7);
  system->setPositionType(ParticleSystem::PositionType::GROUPED);
  system->update(1.0f);
  ASSERT_EQ(system->getParticleCount(), 2);
  ASSERT_EQ(system->writes.size(), 2u);
  EXPECT_EQ(system->writes[1].index, 1);
  EXPECT_EQ(system->writes[1].timeToLive, 8.0f) << "the moved particle is stepped in the same pass";
  EXPECT_EQ(system->writes[1].position, Vec2(7, 7));
  EXPECT_EQ(system->getParticleIndex(), 2);
}

TEST_F(ParticleSystemUpdateTest, FlippedYMirrorsGravityInBothAxesAndRadiusInY) {
  struct Case {
    const char* what;
    ParticleSystem::Mode mode;
    int flip;
    Vec2 expected;
  };
  // Gravity: speed 8 at 0 degrees and gravity (0, -4): after 0.5 s the
  // velocity is (8, -2) and the position (4, -1) times the flip.
  // Radius: radius 10, angle 0, 180 degrees a second: after 0.5 s the angle
  // is pi / 2 and the position (-cos, -sin × flip) × 10.
  const Case cases[] = {
      {"gravity", ParticleSystem::Mode::GRAVITY, 1, Vec2(4, -1)},
      {"gravity flipped", ParticleSystem::Mode::GRAVITY, -1, Vec2(-4, 1)},
      {"radius", ParticleSystem::Mode::RADIUS, 1, Vec2(0, -10)},
      {"radius flipped", ParticleSystem::Mode::RADIUS, -1, Vec2(0, 10)},
  };
  for (const Case& c : cases) {
    RecordingSystem* system = RecordingSystem::create(1);
    kite::ValueMap list;
    list["maxParticles"] = 1;
    list["particleLifespan"] = 10.0f;
    list["emitterType"] = static_cast<int>(c.mode);
    list["speed"] = 8.0f;
    list["gravityy"] = -4.0f;
    list["maxRadius"] = 10.0f;
    list["minRadius"] = -1.0f;
    list["rotatePerSecond"] = 180.0f;
    list["yCoordFlipped"] = c.flip;
    // The dictionary supplies every setting for the case. The random source is set after it is
    // read, so the added particle draws base values.
    ASSERT_TRUE(system->initWithDictionary(list, ""));
    system->setRandomSource([] { return kMiddle; });
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    ASSERT_TRUE(system->addParticle());
    system->update(0.5f);
    ASSERT_EQ(system->writes.size(), 1u) << c.what;
    EXPECT_NEAR(system->writes[0].position.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(system->writes[0].position.y, c.expected.y, 1e-4f) << c.what;
  }
}

// A particle exactly at the emitter gets no radial or tangential push, only gravity.
TEST_F(ParticleSystemUpdateTest, ParticleAtTheEmitterFeelsOnlyGravity) {
  RecordingSystem* system = RecordingSystem::create(2);
  system->setLife(10.0f);
  system->setRadialAccel(100.0f);
  system->setTangentialAccel(100.0f);
  system->setGravity(Vec2(0, -2));
  system->setPositionType(ParticleSystem::PositionType::GROUPED);
  ASSERT_TRUE(system->addParticle());
  ASSERT_TRUE(system->addParticle());
  system->getParticles()[1].pos = Vec2(1, 0);
  system->update(1.0f);
  // At the emitter: gravity alone, velocity (0, -2), position (0, -2).
  EXPECT_EQ(system->getParticles()[0].dir, Vec2(0, -2));
  EXPECT_EQ(system->writes[0].position, Vec2(0, -2));
  // At (1, 0): radial (1, 0) × 100 + tangential (0, 1) × 100 + gravity.
  EXPECT_EQ(system->getParticles()[1].dir, Vec2(100, 98));
  EXPECT_EQ(system->writes[1].position, Vec2(101, 98));
}

// FREE particles stay fixed in world space, so moves of both the node and the parent shift them
// back. RELATIVE particles follow the parent but not the node's own moves. GROUPED particles stay
// at the node.
TEST_F(ParticleSystemUpdateTest, PositionTypesRelateParticlesToAMovingNode) {
  struct Case {
    ParticleSystem::PositionType type;
    Vec2 afterNodeMoves;    // node from (10, 0) to (30, 0)
    Vec2 afterParentMoves;  // then its parent from (0, 0) to (0, 100)
  };
  const Case cases[] = {
      {ParticleSystem::PositionType::FREE, Vec2(-20, 0), Vec2(-20, -100)},
      {ParticleSystem::PositionType::RELATIVE, Vec2(-20, 0), Vec2(-20, 0)},
      {ParticleSystem::PositionType::GROUPED, Vec2(0, 0), Vec2(0, 0)},
  };
  for (const Case& c : cases) {
    kite::Node* parent = kite::Node::create();
    RecordingSystem* system = RecordingSystem::create(1);
    parent->addChild(system);
    system->setPosition(10, 0);
    system->setLife(10.0f);
    system->setPositionType(c.type);
    ASSERT_TRUE(system->addParticle());
    // An update of no time only recomputes each particle's drawn position, which is what each case
    // compares.
    system->updateWithNoTime();
    EXPECT_EQ(system->writes.back().position, Vec2(0, 0)) << int(c.type);

    system->setPosition(30, 0);
    system->updateWithNoTime();
    EXPECT_EQ(system->writes.back().position, c.afterNodeMoves) << int(c.type);
    parent->setPosition(0, 100);
    system->updateWithNoTime();
    EXPECT_EQ(system->writes.back().position, c.afterParentMoves) << int(c.type);
  }
}

TEST_F(ParticleSystemUpdateTest, UpdateWithNoTimeMovesAndKillsNothingAlive) {
  RecordingSystem* system = RecordingSystem::create(5);
  system->setLife(1.0f);
  system->setSpeed(50.0f);
  system->setGravity(Vec2(3, 3));
  system->setEmissionRate(5.0f);
  system->setDuration(ParticleSystem::DURATION_INFINITY);
  system->update(0.5f);
  const int count = system->getParticleCount();
  ASSERT_GT(count, 0);
  // The last count writes belong to the latest update, one per live particle, in slot order.
  const std::vector<RecordingSystem::Write> before(system->writes.end() - count, system->writes.end());
  system->updateWithNoTime();
  ASSERT_EQ(system->getParticleCount(), count);
  for (int i = 0; i < count; ++i) {
    const RecordingSystem::Write& again = system->writes[system->writes.size() - size_t(count) + size_t(i)];
    EXPECT_EQ(again.position, before[size_t(i)].position);
    EXPECT_EQ(again.timeToLive, before[size_t(i)].timeToLive);
  }
  system->resetSystem();
  system->updateWithNoTime();
  // resetSystem zeroes each time to live, and zero is dead, so even a zero-length update removes
  // them.
  EXPECT_EQ(system->getParticleCount(), 0) << "reset particles die at the next update, even of no time";
}

TEST_F(ParticleSystemUpdateTest, AutoRemoveFollowsTheFirstParticlesDeath) {
  // One particle a second living 0.1 s, stepped by 1/64 s (exact in
  // binary): the emit counter first passes 1 at update 65, the particle is
  // stepped there and at the next six updates (7/64 s > 0.1 s), and dies at
  // update 71.
  kite::Node* parent = kite::Node::create();
  RecordingSystem* system = RecordingSystem::create(1);
  parent->addChild(system);
  system->setLife(0.1f);
  system->setEmissionRate(1.0f);
  system->setDuration(ParticleSystem::DURATION_INFINITY);
  system->setAutoRemoveOnFinish(true);
  // Retained because removal from the parent would otherwise release it while the loop still reads
  // it.
  system->retain();
  int born = 0;
  int removed = 0;
  for (int update = 1; update <= 80 && removed == 0; ++update) {
    system->update(1.0f / 64.0f);
    if (born == 0 && system->getParticleCount() == 1) born = update;
    if (system->getParent() == nullptr) removed = update;
  }
  EXPECT_EQ(born, 65);
  EXPECT_EQ(removed, 71);
  EXPECT_EQ(parent->getChildrenCount(), 0);
  system->release();
}

// On entering the scene the system is scheduled at priority 1, so it runs between the probes at 0
// and 2. The first probe sees elapsed 0 and the second sees 0.25. onExit unschedules it.
TEST_F(ParticleSystemUpdateTest, RunsAtPriorityOneWhileInTheScene) {
  kite::Director* director = kite::Director::getInstance();
  kite::Scheduler* scheduler = director->getScheduler();
  RecordingSystem* system = RecordingSystem::create(4);
  system->setLife(1.0f);
  system->setEmissionRate(4.0f);
  system->setDuration(ParticleSystem::DURATION_INFINITY);
  kite::Scene* scene = kite::Scene::create();

  // Updates at priority 0 and 2 on either side of the system's.
  std::vector<std::pair<std::string, float>> order;
  struct Probe : kite::Node {
    Probe(std::vector<std::pair<std::string, float>>* o, const char* n, RecordingSystem* s)
        : order(o), name(n), system(s) {}
    std::vector<std::pair<std::string, float>>* order;
    const char* name;
    RecordingSystem* system;
    void update(float) override { order->push_back({name, system->getElapsed()}); }
  };
  auto* before = new Probe(&order, "before", system);
  auto* after = new Probe(&order, "after", system);
  scheduler->scheduleUpdate(before, 0, false);
  scheduler->scheduleUpdate(after, 2, false);

  scene->addChild(system);
  scene->onEnter();
  scheduler->update(0.25f);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], std::make_pair(std::string("before"), 0.0f));
  EXPECT_EQ(order[1], std::make_pair(std::string("after"), 0.25f));

  scene->onExit();
  scheduler->update(0.25f);
  EXPECT_EQ(system->getElapsed(), 0.25f) << "no updates off the scene";
  scheduler->unscheduleUpdate(before);
  scheduler->unscheduleUpdate(after);
  // A zero-length update runs after unscheduling the probes, before they are released.
  scheduler->update(0.0f);
  before->release();
  after->release();
}

TEST_F(ParticleSystemUpdateTest, ReinitialisingWithFewerSlotsDropsTheParticlesPastThem) {
  RecordingSystem* system = RecordingSystem::create(8);
  system->setLife(5.0f);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(system->addParticle());
  // Reinitialising with 3 slots caps the count at 3, and the records in those slots are
  // zero-filled.
  ASSERT_TRUE(system->initWithTotalParticles(3));
  EXPECT_EQ(system->getParticleCount(), 3);
  system->update(0.1f);  // the zero-filled records die; nothing past them is read
  EXPECT_EQ(system->getParticleCount(), 0);
}

}  // namespace particle_update_test
