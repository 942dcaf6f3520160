/*
 * Checks how a particle technique's update steps its particles: emission and how it is spread
 * across a frame, aging and expiry, motion scaling and capping, keep-local movement, turning with
 * a parent, carried techniques and emitters, and forced emission. The fixture builds one retained
 * technique with a single test emitter. Each test sets the emitter's counts, starts the system,
 * steps it with update and reads the live particles from the pool's active list. Test observers
 * and renderers record what each step showed them, so tests clear those records when only a later
 * frame matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ParticleTestComponents.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using namespace particle_test;

// A started technique (no renderer unless a test sets one) with one test
// emitter of ordinary particles.
struct UpdateFixture : ::testing::Test {
  // Declared first, so it is destroyed last: after the destructor body has released the technique
  // and cleared the pool, and after the other members.
  kite_test::DirectorEnder directorEnder;
  UpdateFixture() {
    technique = PSParticleSystem3D::create();
    // The created technique is retained so that it outlives the pool clear in the destructor; the
    // release there balances this retain.
    technique->retain();
    emitter = TestEmitter::create(nullptr, "e");
    technique->addEmitter(emitter);
  }
  ~UpdateFixture() override {
    technique->release();
    // Clearing the current autorelease pool frees what tests made with create(), such as
    // observers, renderers and the per-case nodes.
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
  // Walks the pool's active list from getFirstActive through getNextInList, in the pool's own
  // order. Every entry is cast to PSParticle3D, so the pool must hold only that type.
  std::vector<PSParticle3D*> live(ParticlePool& pool) const {
    std::vector<PSParticle3D*> particles;
    for (Particle3D* p = pool.getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p))
      particles.push_back(static_cast<PSParticle3D*>(p));
    return particles;
  }
  std::vector<PSParticle3D*> live() const { return live(technique->getParticlePool()); }

  PSParticleSystem3D* technique;
  TestEmitter* emitter;
  Log log;
};

// Worked trace: with a life of 0.5 and steps of 0.25, the particle has 0.25 left after the first
// update and 0.0 after the second, and it still lives. On the third update 0.0 is below the step,
// so it expires.
TEST_F(UpdateFixture, ParticleExpiresOnTheFrameItsLifeFallsBelowTheStep) {
  emitter->perFrame = 1;
  emitter->once = true;
  emitter->timeToLive = 0.5f;
  TestObserver* observer = TestObserver::create(&log);
  technique->addObserver(observer);
  technique->startParticleSystem();

  technique->update(0.25f);
  ASSERT_EQ(live().size(), 1u);
  PSParticle3D* particle = live()[0];
  EXPECT_EQ(particle->timeToLive, 0.25f);
  technique->update(0.25f);
  ASSERT_EQ(live().size(), 1u);
  EXPECT_EQ(particle->timeToLive, 0.0f);
  technique->update(0.25f);
  EXPECT_TRUE(live().empty());
  // One particle was emitted and all 500 slots are free again, so the technique's default quota
  // here is 500.
  EXPECT_EQ(technique->getParticlePool().getFreeParticleCount(), 500u);

  // There is one observation per update: emitted, then no event, then expired.
  ASSERT_EQ(observer->seen.size(), 3u);
  EXPECT_EQ(observer->seen[0].eventFlags, uint32_t(PSParticle3D::PEF_EMITTED));
  EXPECT_EQ(observer->seen[1].eventFlags, 0u);
  // The expiring particle is already back in the free list when observed.
  EXPECT_EQ(observer->seen[2].eventFlags, uint32_t(PSParticle3D::PEF_EXPIRED));
  EXPECT_EQ(observer->seen[2].active, 0u);
  EXPECT_EQ(particle->eventFlags, uint32_t(PSParticle3D::PEF_EXPIRED));
}

// Two particles are emitted, and the oldest is forced to expire on the next frame. The observer
// still flags that expiring particle as the first, while the renderer's single first-particle call
// goes to the survivor.
TEST_F(UpdateFixture, FirstParticleFlagsSkipExpiringParticlesOnlyForTheActiveOne) {
  emitter->perFrame = 2;
  emitter->once = true;
  emitter->timeToLive = 1.0f;
  TestObserver* observer = TestObserver::create(&log);
  TestRender* render = TestRender::create(&log);
  technique->addObserver(observer);
  technique->setRender(render);
  technique->startParticleSystem();
  technique->update(0.5f);
  live()[0]->timeToLive = 0.0f;  // the oldest expires next frame
  // Resets the records so that only the second frame is counted.
  observer->seen.clear();
  render->firstParticleCalls = 0;

  technique->update(0.5f);
  ASSERT_EQ(observer->seen.size(), 2u);
  EXPECT_TRUE(observer->seen[0].firstParticle);
  EXPECT_FALSE(observer->seen[1].firstParticle);
  // The renderer sees the first particle that lives on as the first.
  EXPECT_EQ(render->firstParticleCalls, 1);
  EXPECT_EQ(live().size(), 1u);
}

// Worked example: the five particles of one 0.1 step are spread evenly, so particle k moves for
// 0.02 × k. Its x is therefore 1 + 10 × 0.02 × k, which gives 1.0, 1.2, 1.4, 1.6 and 1.8.
TEST_F(UpdateFixture, ParticlesOfOneFrameAreSpreadAlongTheirPaths) {
  emitter->perFrame = 5;
  emitter->once = true;
  emitter->direction = Vec3(10, 0, 0);
  emitter->setPosition(Vec3(1, 2, 3));
  technique->startParticleSystem();
  technique->update(0.1f);
  const std::vector<PSParticle3D*> particles = live();
  ASSERT_EQ(particles.size(), 5u);
  for (size_t k = 0; k < particles.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(particles[k]->position.x, 1.0f + 10.0f * 0.02f * k, 1e-5f);
    EXPECT_EQ(particles[k]->position.y, 2.0f);
  }
  // From the next frame on every particle moves the whole step.
  technique->update(0.1f);
  // The last particle moves from 1.8 by a whole step, 10 × 0.1 = 1, to reach 2.8.
  EXPECT_NEAR(live()[4]->position.x, 1.0f + 0.8f + 1.0f, 1e-5f);
}

// The quota of 3 caps the first frame's five emissions at three. The next frame adds none because
// no free slot is left.
TEST_F(UpdateFixture, EmissionStopsWhenTheFreeListRunsOut) {
  technique->setParticleQuota(3);
  emitter->perFrame = 5;
  technique->startParticleSystem();
  technique->update(0.1f);
  EXPECT_EQ(live().size(), 3u);
  technique->update(0.1f);
  EXPECT_EQ(live().size(), 3u);
  EXPECT_EQ(technique->getParticlePool().getFreeParticleCount(), 0u);
}

// Each case takes two 0.1 steps. The single particle starts at x 0, and the second step moves it
// by speed × 0.1 × scale velocity × node scale, so 25 gives 2.5. A max velocity of 10 cuts the
// stored direction to length 10, which moves it 1.0. Scaling changes only the displacement, never
// the stored direction length.
TEST_F(UpdateFixture, MotionFollowsScaleVelocityDerivedScaleAndMaxVelocity) {
  struct Case {
    const char* name;
    float scaleVelocity;
    float nodeScale;
    float maxVelocity;  // 0: not set
    float expectedX;
    float expectedDirection;
  };
  const Case cases[] = {
      {"plain", 1.0f, 1.0f, 0.0f, 2.5f, 25.0f},
      {"scale velocity", 2.0f, 1.0f, 0.0f, 5.0f, 25.0f},
      {"node scale", 1.0f, 3.0f, 0.0f, 7.5f, 25.0f},
      {"max velocity", 1.0f, 1.0f, 10.0f, 1.0f, 10.0f},
      {"max velocity above speed", 1.0f, 1.0f, 30.0f, 2.5f, 25.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These nodes are autoreleased and not retained. They stay alive until the fixture destructor
    // clears the pool.
    PSParticleSystem3D* node = PSParticleSystem3D::create();
    TestEmitter* source = TestEmitter::create();
    source->perFrame = 1;
    source->once = true;
    source->direction = Vec3(25, 0, 0);
    node->addEmitter(source);
    node->setScaleVelocity(c.scaleVelocity);
    node->setScale(c.nodeScale);
    if (c.maxVelocity > 0.0f) node->setMaxVelocity(c.maxVelocity);
    node->startParticleSystem();
    node->update(0.1f);
    node->update(0.1f);
    const std::vector<PSParticle3D*> particles = live(node->getParticlePool());
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_NEAR(particles[0]->position.x, c.expectedX, 1e-4f);
    EXPECT_NEAR(particles[0]->direction.length(), c.expectedDirection, 1e-4f);
  }
}

// On each pass the node moves by 5 between two steps. The particle does not move on the step that
// sees the movement. Only with keep-local does the following step carry it by that previous
// difference.
TEST_F(UpdateFixture, KeepLocalMovesParticlesByTheNodesPreviousMovement) {
  emitter->perFrame = 1;
  emitter->once = true;
  for (bool keepLocal : {false, true}) {
    SCOPED_TRACE(keepLocal);
    technique->setPosition3D(Vec3(0, 0, 0));
    technique->setKeepLocal(keepLocal);
    // Re-armed for each pass. Restarting leaves exactly one live particle, as the assert below
    // shows.
    emitter->perFrame = 1;
    technique->startParticleSystem();
    technique->update(0.1f);
    technique->setPosition3D(Vec3(5, 0, 0));
    technique->update(0.1f);
    ASSERT_EQ(live().size(), 1u);
    EXPECT_EQ(live()[0]->position.x, 0.0f);
    EXPECT_EQ(technique->getLatestPositionDiff(), Vec3(5, 0, 0));
    technique->update(0.1f);
    EXPECT_EQ(live()[0]->position.x, keepLocal ? 5.0f : 0.0f);
  }
}

TEST_F(UpdateFixture, EmitterThatKeepsItsParticlesLocalIsAskedFirst) {
  // The emitter moved nothing (it never moved), so the node's own rule
  // applies; with the emitter keeping local the node's is not used.
  emitter->perFrame = 1;
  emitter->once = true;
  emitter->setKeepLocal(true);
  technique->setKeepLocal(true);
  technique->startParticleSystem();
  technique->update(0.1f);
  technique->setPosition3D(Vec3(5, 0, 0));
  technique->update(0.1f);
  technique->update(0.1f);
  EXPECT_EQ(live()[0]->position.x, 0.0f);
}

// The emitter sits 10 along x under a keep-local parent system. A quarter turn about z at the
// parent's origin carries (10, 0, 0) to (0, 10, 0).
TEST_F(UpdateFixture, ParentKeepingLocalTurnsTheTechniquesParticlesWithIt) {
  PSParticleSystem3D* system = PSParticleSystem3D::create();
  system->setKeepLocal(true);
  system->addChild(technique);
  technique->setRender(TestRender::create(&log));
  emitter->perFrame = 1;
  emitter->once = true;
  emitter->setPosition(Vec3(10, 0, 0));
  system->startParticleSystem();
  system->update(0.1f);
  technique->update(0.1f);
  ASSERT_EQ(live().size(), 1u);

  // A quarter turn of the system about z: the parent's turn since its
  // previous step is applied about its own position.
  system->setRotationQuat(Quaternion(Vec3(0, 0, 1), float(M_PI / 2)));
  // The turn is taken into account only after this offset is calculated, and it must happen before
  // the technique steps.
  system->calculateRotationOffset();
  technique->update(0.1f);
  const Vec3 position = live()[0]->position;
  EXPECT_NEAR(position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(position.y, 10.0f, 1e-4f);

  // A renderer that skips the system's rotation keeps the position.
  technique->setRender(TestRender::create(&log, true));
  technique->update(0.1f);
  EXPECT_NEAR(live()[0]->position.y, 10.0f, 1e-4f);
}

// A model technique named "spark" is cloned into a carrier pool whose size is the emitted-system
// quota. Each carrier particle holds a clone and positions it, and the clone runs its own emitter.
TEST_F(UpdateFixture, CarriedTechniquesAreMovedAndSteppedInsideTheWalk) {
  // The model runs, as a system's technique would, so its clones do too.
  PSParticleSystem3D* spark = PSParticleSystem3D::create();
  spark->setName("spark");
  spark->setMarkedForEmission(true);
  spark->startParticleSystem();
  emitter->setEmitsType(PSEmitter::EMITS_TECHNIQUE_PARTICLE);
  emitter->setEmitsName("spark");
  emitter->setEmitsEntity(spark);
  emitter->perFrame = 1;
  emitter->once = true;
  emitter->setPosition(Vec3(3, 4, 0));
  technique->setEmittedSystemQuota(2);
  technique->startParticleSystem();
  // After prepare the carrier pool exists with both clones free, so they can be fitted with
  // emitters before any is active.
  technique->prepare();
  ParticlePool& carriers = technique->getEmittedSystemPool("spark");
  ASSERT_EQ(carriers.getFreeParticleCount(), 2u);
  // Each carried clone gets an emitter of its own.
  for (Particle3D* p = carriers.getFirstFree(); p != nullptr; p = ParticlePool::getNextInList(p)) {
    TestEmitter* inner = TestEmitter::create();
    inner->perFrame = 1;
    static_cast<PSParticleSystem3D*>(static_cast<PSParticle3D*>(p)->emittedObject)->addEmitter(inner);
  }

  technique->update(0.1f);
  ASSERT_EQ(carriers.getActiveParticleCount(), 1u);
  auto* carrier = static_cast<PSParticle3D*>(carriers.getFirstActive());
  auto* carried = static_cast<PSParticleSystem3D*>(carrier->emittedObject);
  EXPECT_EQ(carried->getPosition3D(), Vec3(3, 4, 0));
  EXPECT_EQ(carried->getParticlePool().getActiveParticleCount(), 1u);
  // The alive count of 2 is the carrier plus the one particle emitted by its clone.
  EXPECT_EQ(technique->getAliveParticleCount(), 2);
  // The model itself is never stepped.
  EXPECT_FALSE(spark->isPrepared());

  // A disabled node moves and ages its carriers but drives nothing.
  technique->setEnabled(false);
  technique->update(0.1f);
  // The inner emitter is continuous. Because the count stays at 1, the clone was not stepped while
  // the node was disabled.
  EXPECT_EQ(carried->getParticlePool().getActiveParticleCount(), 1u);

  // Expiry unprepares the carried technique, withdrawing its particles.
  carrier->timeToLive = 0.0f;
  technique->update(0.1f);
  EXPECT_FALSE(carried->isPrepared());
  // Zero alive means both the carrier and the clone's particle are gone.
  EXPECT_EQ(technique->getAliveParticleCount(), 0);
}

// The "burst" emitter is a model marked for emission. Only the carrier's clone of it emits, and it
// emits into the technique's own pool at the carrier's position. The live counts of 2 and then 4
// show that the model added to the technique emits nothing itself.
TEST_F(UpdateFixture, CarriedEmittersEmitIntoTheCarriersPoolsUnlessTheNodeIsDisabled) {
  TestEmitter* burst = TestEmitter::create(nullptr, "burst");
  burst->perFrame = 2;
  burst->setMarkedForEmission(true);
  technique->addEmitter(burst);
  emitter->setEmitsType(PSEmitter::EMITS_EMITTER_PARTICLE);
  emitter->setEmitsName("burst");
  emitter->setEmitsEntity(burst);
  emitter->perFrame = 1;
  emitter->once = true;
  emitter->setPosition(Vec3(4, 0, 0));
  emitter->direction = Vec3(1, 0, 0);
  emitter->timeToLive = 0.25f;
  technique->setEmittedEmitterQuota(3);

  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    technique->setEnabled(enabled);
    // Re-armed so that the second pass emits one carrier again.
    emitter->perFrame = 1;
    technique->startParticleSystem();
    technique->update(0.125f);
    ParticlePool& carriers = technique->getEmittedEmitterPool("burst");
    ASSERT_EQ(carriers.getActiveParticleCount(), 1u);
    EXPECT_EQ(carriers.getActiveParticleCount() + carriers.getFreeParticleCount(), 3u);
    auto* carrier = static_cast<PSParticle3D*>(carriers.getFirstActive());
    EXPECT_EQ(carrier->particleType, PSParticle3D::PT_EMITTER);
    const std::vector<PSParticle3D*> particles = live();
    ASSERT_EQ(particles.size(), enabled ? 2u : 0u);
    for (PSParticle3D* particle : particles) EXPECT_EQ(particle->position, Vec3(4, 0, 0));

    // The carrier itself moves and expires either way.
    technique->update(0.125f);
    // The carrier moves at speed 1 for 0.125, from 4 to 4.125.
    EXPECT_NEAR(carrier->position.x, 4.125f, 1e-5f);
    EXPECT_EQ(live().size(), enabled ? 4u : 0u);
    // With a life of 0.25 and steps of 0.125, the carrier is at 0 after the second step and
    // expires on the third. By the fourth step none is active.
    technique->update(0.125f);
    technique->update(0.125f);
    EXPECT_EQ(carriers.getActiveParticleCount(), 0u);
  }
}

// Forced emission takes effect at once, with no update in between. The particles stay at the
// emitter position despite their direction, and nothing is emitted while the node is disabled.
TEST_F(UpdateFixture, ForceEmissionEmitsAtOnceOnlyWhenEnabled) {
  technique->startParticleSystem();
  technique->update(0.1f);
  emitter->direction = Vec3(1, 0, 0);
  technique->setEnabled(false);
  technique->forceEmission(emitter, 3);
  EXPECT_TRUE(live().empty());
  technique->setEnabled(true);
  technique->forceEmission(emitter, 3);
  ASSERT_EQ(live().size(), 3u);
  for (PSParticle3D* particle : live()) EXPECT_EQ(particle->position, Vec3(0, 0, 0));
}

// The system was never started, so neither the forced step nor the forced emission produces
// particles.
TEST_F(UpdateFixture, StoppedNodeNeverEmits) {
  emitter->perFrame = 2;
  technique->forceUpdate(0.1f);
  technique->forceEmission(emitter, 3);
  EXPECT_TRUE(live().empty());
}

}  // namespace
}  // namespace kite
