/*
 * Tests PSParticleSystem3D both as a technique and as a system of techniques. It covers the order
 * in which the lifecycle reaches components, the state transitions, draining after a stop,
 * freezing on pause, pool sizes and the budgets they are held to, deep cloning, component lists
 * and look-ups, listeners, and derived transforms. TechniqueFixture builds a retained technique
 * whose test emitter, render, observer and affector all write into one Log, and take() empties
 * that log between steps. The helpers emittingTechnique, carriedBy and emitterEmittingTechnique
 * build named techniques inside a system and read the clones held in their emitted pools.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParticleTestComponents.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSListener.h"
#include "particle3d/script/PSBoxEmitter.h"
#include "particle3d/script/PSDoScaleEventHandler.h"
#include "particle3d/script/PSOnCountObserver.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSPointEmitter.h"
#include "particle3d/script/PSScaleAffector.h"
#include "particle3d/script/PSSlaveBehaviour.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using namespace particle_test;
using State = ParticleSystem3D::State;

// A technique with one component of each kind, all writing into `log`.
struct TechniqueFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  TechniqueFixture() {
    technique = PSParticleSystem3D::create();
    // The retain keeps the technique alive across pool clears during a test. The destructor
    // releases it before it clears the pool.
    technique->retain();
    emitter = TestEmitter::create(&log, "e");
    render = TestRender::create(&log);
    technique->setRender(render);
    technique->addObserver(TestObserver::create(&log));
    technique->addEmitter(emitter);
    technique->addAffector(TestAffector::create(&log));
  }
  ~TechniqueFixture() override {
    technique->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
  // take() returns the calls logged so far and leaves the log empty, so each check sees only the
  // calls made since the last take.
  Log take() {
    Log taken;
    taken.swap(log);
    return taken;
  }

  Log log;
  PSParticleSystem3D* technique;
  TestEmitter* emitter;
  TestRender* render;
};

TEST_F(TechniqueFixture, StartStopsNotifiesThenStartsEveryComponentInOrder) {
  // A start first stops every component, then starts every one, each time in the order render,
  // observer, emitter, affector.
  technique->startParticleSystem();
  EXPECT_EQ(take(), (Log{"render.stop", "observer.stop", "emitter.stop:e", "affector.stop", "render.start",
                         "observer.start", "emitter.start:e", "affector.start"}));
  EXPECT_EQ(technique->getState(), State::RUNNING);

  technique->update(0.1f);
  // The first update prepares the render, the emitter and the affector, and nothing is logged for
  // the observer.
  EXPECT_EQ(take(), (Log{"render.prepare", "emitter.prepare:e", "affector.prepare"}));
  EXPECT_TRUE(technique->isPrepared());

  // Starting a running technique withdraws its particles and starts afresh.
  emitter->perFrame = 3;
  technique->update(0.1f);
  ASSERT_EQ(technique->getAliveParticleCount(), 3);
  take();
  // Because the technique is now prepared, the restart adds an unprepare step between the stops
  // and the starts. It also withdraws every particle.
  technique->startParticleSystem();
  EXPECT_EQ(take(), (Log{"render.stop", "observer.stop", "emitter.stop:e", "affector.stop", "render.unprepare",
                         "emitter.unprepare:e", "affector.unprepare", "render.start", "observer.start",
                         "emitter.start:e", "affector.start"}));
  EXPECT_EQ(technique->getAliveParticleCount(), 0);
  EXPECT_FALSE(technique->isPrepared());
}

// Walks each pair of starting state and operation and checks the state that results.
TEST_F(TechniqueFixture, StateTable) {
  enum Op { START, STOP, PAUSE, RESUME };
  struct Row {
    State from;
    Op op;
    State to;
  };
  const Row rows[] = {
      {State::STOPPED, START, State::RUNNING}, {State::STOPPED, STOP, State::STOPPED},
      {State::STOPPED, PAUSE, State::STOPPED}, {State::STOPPED, RESUME, State::STOPPED},
      {State::RUNNING, START, State::RUNNING}, {State::RUNNING, STOP, State::STOPPED},
      {State::RUNNING, PAUSE, State::PAUSED},  {State::RUNNING, RESUME, State::RUNNING},
      {State::PAUSED, START, State::RUNNING},  {State::PAUSED, STOP, State::STOPPED},
      {State::PAUSED, PAUSE, State::PAUSED},   {State::PAUSED, RESUME, State::RUNNING},
  };
  for (const Row& row : rows) {
    // The trace tags each row with its from-state times ten plus its operation, so a failing row
    // can be found.
    SCOPED_TRACE(int(row.from) * 10 + row.op);
    // Each row starts from a stop. A start, then a pause, then bring the technique to `from`.
    technique->stopParticleSystem();
    if (row.from != State::STOPPED) technique->startParticleSystem();
    if (row.from == State::PAUSED) technique->pauseParticleSystem();
    ASSERT_EQ(technique->getState(), row.from);
    // Clears the calls made while reaching `from`, so the log holds only what the operation
    // caused.
    take();
    switch (row.op) {
      case START: technique->startParticleSystem(); break;
      case STOP: technique->stopParticleSystem(); break;
      case PAUSE: technique->pauseParticleSystem(); break;
      case RESUME: technique->resumeParticleSystem(); break;
    }
    EXPECT_EQ(technique->getState(), row.to);
    // Only the transitions between running and paused reach the components.
    Log expected;
    if (row.from == State::RUNNING && row.op == PAUSE) expected = {"emitter.pause:e", "affector.pause"};
    if (row.from == State::PAUSED && row.op == RESUME) expected = {"emitter.resume:e", "affector.resume"};
    // START rows are not checked here, since a start logs its full stop-and-start sequence, as the
    // first test shows.
    if (row.op != START) {
      EXPECT_EQ(log, expected);
    }
  }
}

TEST_F(TechniqueFixture, StoppedTechniqueKeepsItsParticlesUntilTheLastExpires) {
  emitter->perFrame = 2;
  emitter->timeToLive = 0.5f;
  emitter->direction = Vec3(1, 0, 0);
  technique->startParticleSystem();
  // This update emits the two particles, which live for 0.5.
  technique->update(0.125f);
  technique->stopParticleSystem();
  take();

  // Stopped: no emission, but the particles move, age and are drawn.
  technique->update(0.25f);
  EXPECT_EQ(technique->getAliveParticleCount(), 2);
  technique->draw(nullptr, Mat4::IDENTITY, 0);
  EXPECT_EQ(render->renders, 1);
  EXPECT_FLOAT_EQ(static_cast<PSParticle3D*>(technique->getParticlePool().getFirstActive())->position.x, 0.25f);
  // The particles have now aged 0.25 + 0.25 = 0.5 since the frame they were emitted in, which
  // reaches their time to live, so none are left.
  technique->update(0.25f);
  EXPECT_EQ(technique->getAliveParticleCount(), 0);
  // While particles remain after a stop, no component is called.
  EXPECT_TRUE(log.empty());

  // The next update finds nothing alive and finishes the stop.
  technique->update(0.25f);
  // The final stop is the stop sequence followed by unprepare, and it hides the render.
  EXPECT_EQ(take(), (Log{"render.stop", "observer.stop", "emitter.stop:e", "affector.stop", "render.unprepare",
                         "emitter.unprepare:e", "affector.unprepare"}));
  EXPECT_FALSE(render->isVisible());
}

TEST_F(TechniqueFixture, PausedTechniqueFreezes) {
  emitter->perFrame = 1;
  emitter->direction = Vec3(1, 0, 0);
  technique->startParticleSystem();
  technique->update(0.1f);
  technique->pauseParticleSystem();
  technique->update(0.1f);
  // While paused, nothing is emitted, and the existing particle does not move: its x stays 0.
  EXPECT_EQ(technique->getAliveParticleCount(), 1);
  EXPECT_FLOAT_EQ(static_cast<PSParticle3D*>(technique->getParticlePool().getFirstActive())->position.x, 0.0f);
  technique->resumeParticleSystem();
  technique->update(0.1f);
  // After resume, emission carries on and a second particle appears.
  EXPECT_EQ(technique->getAliveParticleCount(), 2);
}

// Start, pause, resume and stop on a system are forwarded to each child technique, and starting
// sets each child's parent system.
TEST(PSParticleSystem3DTest, SystemPassesTheLifecycleToItsTechniques) {
  kite_test::DirectorEnder directorEnder;
  PSParticleSystem3D* system = PSParticleSystem3D::create();
  PSParticleSystem3D* first = PSParticleSystem3D::create();
  PSParticleSystem3D* second = PSParticleSystem3D::create();
  system->addChild(first);
  system->addChild(second);
  system->startParticleSystem();
  for (PSParticleSystem3D* technique : {first, second}) {
    EXPECT_EQ(technique->getState(), State::RUNNING);
    EXPECT_EQ(technique->getParentParticleSystem(), system);
  }
  system->pauseParticleSystem();
  EXPECT_EQ(second->getState(), State::PAUSED);
  system->resumeParticleSystem();
  EXPECT_EQ(second->getState(), State::RUNNING);
  system->stopParticleSystem();
  EXPECT_EQ(first->getState(), State::STOPPED);
  PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(PSParticleSystem3DTest, AliveCountAddsEveryPoolAndCarriedTechnique) {
  kite_test::DirectorEnder directorEnder;
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  PSParticleSystem3D* carriedModel = PSParticleSystem3D::create();
  carriedModel->setName("spark");
  carriedModel->setParticleQuota(10);
  // Marking the model for emission makes it the template that the carriers are cloned from.
  carriedModel->setMarkedForEmission(true);
  TestEmitter* emitter = TestEmitter::create();
  emitter->setEmitsType(PSEmitter::EMITS_TECHNIQUE_PARTICLE);
  emitter->setEmitsName("spark");
  emitter->setEmitsEntity(carriedModel);
  technique->addEmitter(emitter);
  technique->setParticleQuota(5);
  technique->setEmittedSystemQuota(3);
  // Prepare builds 5 particles of the technique's own, plus 3 carrier particles for "spark", each
  // holding a clone of the model.
  technique->prepare();

  for (int i = 0; i < 3; ++i) technique->getParticlePool().activateFirstFree();
  ParticlePool& carriers = technique->getEmittedSystemPool("spark");
  ASSERT_EQ(carriers.getFreeParticleCount(), 3u);
  for (int live : {4, 5}) {
    // Every carrier holds a clone of the model rather than the model itself, with its own pool of
    // 10.
    auto* carrier = static_cast<PSParticle3D*>(carriers.activateFirstFree());
    auto* carried = static_cast<PSParticleSystem3D*>(carrier->emittedObject);
    ASSERT_NE(carried, carriedModel);
    EXPECT_EQ(carrier->particleType, PSParticle3D::PT_TECHNIQUE);
    EXPECT_EQ(carried->getParticlePool().getFreeParticleCount(), 10u);
    for (int i = 0; i < live; ++i) carried->getParticlePool().activateFirstFree();
  }
  // The count is the 3 own particles, the 2 active carriers, and the 4 + 5 particles inside their
  // clones.
  EXPECT_EQ(technique->getAliveParticleCount(), 3 + 2 + 4 + 5);
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// A technique of `system` emitting `count` clones of its sibling `target`
// (none when empty), found by name as a script's would be.
PSParticleSystem3D* emittingTechnique(PSParticleSystem3D* system, const char* name, uint32_t quota,
                                      const char* target = "", uint32_t count = 0) {
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  technique->setName(name);
  technique->setParticleQuota(quota);
  technique->setEmittedSystemQuota(count);
  // An empty target adds no emitter, so the technique emits nothing.
  if (*target != 0) {
    PSPointEmitter* emitter = PSPointEmitter::create();
    emitter->setEmitterType(PSPointEmitter::TYPE);
    emitter->setEmitsType(PSEmitter::EMITS_TECHNIQUE_PARTICLE);
    emitter->setEmitsName(target);
    technique->addEmitter(emitter);
  }
  system->addChild(technique);
  // The parent link ties the technique to the system whose budgets it draws on.
  technique->setParentParticleSystem(system);
  return technique;
}

// The technique clones carried by a technique's pool of `name`.
std::vector<PSParticleSystem3D*> carriedBy(PSParticleSystem3D* technique, const std::string& name) {
  std::vector<PSParticleSystem3D*> carried;
  ParticlePool& pool = technique->getEmittedSystemPool(name);
  // Only the free list is walked, since after prepare every carrier is still free.
  for (Particle3D* p = pool.getFirstFree(); p != nullptr; p = ParticlePool::getNextInList(p))
    carried.push_back(static_cast<PSParticleSystem3D*>(static_cast<PSParticle3D*>(p)->emittedObject));
  return carried;
}

// Quotas set in code, and quotas that multiply down a chain of emitted
// techniques, stop at the budgets: what does not fit is not built.
TEST(PSParticleSystem3DTest, PoolsStopAtTheBudgets) {
  kite_test::DirectorEnder directorEnder;
  PSParticleSystem3D* system = PSParticleSystem3D::create();
  PSParticleSystem3D* huge = emittingTechnique(system, "huge", 4000000000u);
  huge->prepare();
  // A quota past the budget builds no pool at all, not a pool cut down to the budget.
  EXPECT_EQ(huge->getParticlePool().getFreeParticleCount(), 0u);

  // Three clones of 100,000 particles: the third passes the budget.
  system = PSParticleSystem3D::create();
  emittingTechnique(system, "big", 100000);
  PSParticleSystem3D* outer = emittingTechnique(system, "outer", 5, "big", 3);
  outer->prepare();
  std::vector<size_t> built;
  for (PSParticleSystem3D* carried : carriedBy(outer, "big"))
    built.push_back(carried->getParticlePool().getFreeParticleCount());
  // The third clone is built but holds no particles. The outer technique keeps its own 5
  // particles.
  EXPECT_EQ(built, (std::vector<size_t>{100000, 100000, 0}));
  EXPECT_EQ(outer->getParticlePool().getFreeParticleCount(), 5u);

  // 40 clones each emitting 40 more: 1,640 techniques, 1,000 built.
  system = PSParticleSystem3D::create();
  emittingTechnique(system, "leaf", 0);
  emittingTechnique(system, "middle", 0, "leaf", 40);
  // Asked for: 40 middles plus 40 * 40 leaves = 1,640. All 40 middles are built, and the leaves
  // get what is left of the budget.
  PSParticleSystem3D* root = emittingTechnique(system, "root", 0, "middle", 40);
  root->prepare();
  const std::vector<PSParticleSystem3D*> middles = carriedBy(root, "middle");
  size_t leaves = 0;
  for (PSParticleSystem3D* carried : middles) leaves += carriedBy(carried, "leaf").size();
  EXPECT_EQ(middles.size(), 40u);
  EXPECT_EQ(middles.size() + leaves, size_t(PSParticleSystem3D::kMaxEmittedTechniques));
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// A technique of `system` emitting `count` clones of an emitter of its own.
PSParticleSystem3D* emitterEmittingTechnique(PSParticleSystem3D* system, uint32_t count) {
  // The technique has no particles of its own. Its second emitter emits copies of the first
  // emitter, which it finds by the name "emitted".
  PSParticleSystem3D* technique = emittingTechnique(system, "", 0);
  technique->setEmittedEmitterQuota(count);
  PSPointEmitter* emitted = PSPointEmitter::create();
  emitted->setName("emitted");
  technique->addEmitter(emitted);
  PSPointEmitter* emitter = PSPointEmitter::create();
  emitter->setEmitsType(PSEmitter::EMITS_EMITTER_PARTICLE);
  emitter->setEmitsName("emitted");
  technique->addEmitter(emitter);
  return technique;
}

// 16 techniques of 250,000 particles took 1.35 GB: each had a budget of its
// own. The techniques of one system share its budgets (here the 10,000
// emitted emitters), and another system has its own.
TEST(PSParticleSystem3DTest, TechniquesOfASystemShareItsBudgets) {
  kite_test::DirectorEnder directorEnder;
  const uint32_t emitterBudget = 10000;
  PSParticleSystem3D* system = PSParticleSystem3D::create();
  // Budgets are drawn in the order of prepare. The first two techniques take 6,000 + 4,000, which
  // is the whole 10,000, so the third gets 0. `other` belongs to another system and still builds
  // its 1.
  std::vector<PSParticleSystem3D*> techniques = {emitterEmittingTechnique(system, emitterBudget - 4000),
                                                 emitterEmittingTechnique(system, 4000),
                                                 emitterEmittingTechnique(system, 1)};
  PSParticleSystem3D* other = PSParticleSystem3D::create();
  techniques.push_back(emitterEmittingTechnique(other, 1));
  std::vector<size_t> built;
  for (PSParticleSystem3D* technique : techniques) {
    technique->prepare();
    built.push_back(technique->getEmittedEmitterPool("emitted").getFreeParticleCount());
  }
  EXPECT_EQ(built, (std::vector<size_t>{emitterBudget - 4000, 4000, 0, 1}));
  PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(PSParticleSystem3DTest, PoolsAreBuiltOnceAndACopyTargetRebuildsThem) {
  kite_test::DirectorEnder directorEnder;
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  technique->setParticleQuota(3);
  technique->prepare();
  EXPECT_EQ(technique->getParticlePool().getFreeParticleCount(), 3u);

  // A quota raised after the first preparation does not grow the pool.
  technique->setParticleQuota(8);
  technique->unprepare();
  technique->prepare();
  EXPECT_EQ(technique->getParticlePool().getFreeParticleCount(), 3u);

  // A prepared node that receives a copy builds its pools again.
  PSParticleSystem3D* model = PSParticleSystem3D::create();
  model->setParticleQuota(6);
  technique->getParticlePool().activateFirstFree();
  // Receiving a copy withdraws the active particle and unprepares the node, so the next prepare
  // builds a pool of the copied quota, 6.
  model->copyAttributesTo(technique);
  EXPECT_EQ(technique->getAliveParticleCount(), 0);
  EXPECT_FALSE(technique->isPrepared());
  technique->prepare();
  EXPECT_EQ(technique->getParticlePool().getFreeParticleCount(), 6u);
  PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(PSParticleSystem3DTest, CloneCopiesSettingsRendererTemplatesAndTechniques) {
  kite_test::DirectorEnder directorEnder;
  Log log;
  PSParticleSystem3D* system = PSParticleSystem3D::create();
  system->setName("fire");
  for (const char* name : {"flame", "smoke"}) {
    PSParticleSystem3D* technique = PSParticleSystem3D::create();
    technique->setName(name);
    technique->setParticleQuota(7);
    technique->setEmittedSystemQuota(4);
    technique->setEmittedEmitterQuota(6);
    technique->setMaterialName("mat");
    technique->setMaxVelocity(12.0f);
    technique->setDefaultWidth(3.0f);
    technique->setBlendFunc(BlendFunc::ADDITIVE);
    technique->setKeepLocal(true);
    technique->setRender(TestRender::create(&log, true));
    PSSlaveBehaviour* slave = PSSlaveBehaviour::create();
    slave->setBehaviourType("Slave");
    technique->addBehaviourTemplate(slave);
    PSBoxEmitter* box = PSBoxEmitter::create();
    box->setEmitterType(PSBoxEmitter::TYPE);
    box->setName("box");
    box->setWidth(8.0f);
    technique->addEmitter(box);
    PSScaleAffector* scale = PSScaleAffector::create();
    scale->setAffectorType(PSScaleAffector::TYPE);
    scale->setName("grow");
    scale->setMass(3.0f);
    scale->setDynScaleX(new PSDynamicAttributeFixed(2.0f));
    technique->addAffector(scale);
    PSOnCountObserver* count = PSOnCountObserver::create();
    count->setObserverType(PSOnCountObserver::TYPE);
    count->setName("counter");
    count->setThreshold(5);
    PSDoScaleEventHandler* shrink = PSDoScaleEventHandler::create();
    shrink->setEventHandlerType(PSDoScaleEventHandler::TYPE);
    shrink->setScaleFraction(0.5f);
    count->addEventHandler(shrink);
    technique->addObserver(count);
    system->addChild(technique);
  }
  system->startParticleSystem();
  // Only the first technique is updated, which prepares it. Its clone must still come out
  // unprepared and without pools.
  system->getChildren().at(0)->update(0.1f);

  // The clone is deep. Each technique, render, behaviour template, emitter, affector, observer and
  // event handler is a new object that points back at its own cloned owner.
  PSParticleSystem3D* copy = system->clone();
  EXPECT_EQ(copy->getName(), "fire");
  EXPECT_EQ(copy->getState(), State::RUNNING);
  ASSERT_EQ(copy->getChildren().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    auto* source = static_cast<PSParticleSystem3D*>(system->getChildren().at(i));
    auto* cloned = dynamic_cast<PSParticleSystem3D*>(copy->getChildren().at(i));
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, source);
    EXPECT_EQ(cloned->getName(), source->getName());
    EXPECT_EQ(cloned->getState(), State::RUNNING);
    EXPECT_EQ(cloned->getParticleQuota(), 7u);
    EXPECT_EQ(cloned->getEmittedSystemQuota(), 4u);
    EXPECT_EQ(cloned->getEmittedEmitterQuota(), 6u);
    EXPECT_EQ(cloned->getMaterialName(), "mat");
    EXPECT_TRUE(cloned->isMaxVelocitySet());
    EXPECT_EQ(cloned->getMaxVelocity(), 12.0f);
    EXPECT_EQ(cloned->getDefaultWidth(), 3.0f);
    EXPECT_EQ(cloned->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_TRUE(cloned->isKeepLocal());
    EXPECT_EQ(cloned->getParentParticleSystem(), system);
    EXPECT_FALSE(cloned->isPrepared());
    // A clone has no particles until it is prepared.
    EXPECT_EQ(cloned->getParticlePool().getFreeParticleCount(), 0u);

    auto* render = dynamic_cast<TestRender*>(cloned->getRender());
    ASSERT_NE(render, nullptr);
    EXPECT_NE(render, source->getRender());
    EXPECT_EQ(render->getParticleSystem3D(), cloned);
    EXPECT_TRUE(render->skipsSystemRotation());
    ASSERT_EQ(cloned->getBehaviourTemplates().size(), 1u);
    EXPECT_NE(cloned->getBehaviourTemplates()[0], source->getBehaviourTemplates()[0]);
    EXPECT_EQ(cloned->getBehaviourTemplates()[0]->getParticleSystem(), cloned);
    ASSERT_EQ(cloned->getEmitters().size(), 1u);
    auto* box = dynamic_cast<PSBoxEmitter*>(cloned->getEmitters()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, source->getEmitters()[0]);
    EXPECT_EQ(box->getName(), "box");
    EXPECT_EQ(box->getWidth(), 8.0f);
    EXPECT_EQ(box->getParticleSystem(), cloned);
    ASSERT_EQ(cloned->getAffectors().size(), 1u);
    auto* scale = dynamic_cast<PSScaleAffector*>(cloned->getAffectors()[0]);
    ASSERT_NE(scale, nullptr);
    EXPECT_NE(scale, source->getAffectors()[0]);
    EXPECT_EQ(scale->getName(), "grow");
    EXPECT_EQ(scale->getMass(), 3.0f);
    EXPECT_TRUE(scale->isScaleXSet());
    EXPECT_EQ(scale->getDynScaleX()->getValue(), 2.0f);
    EXPECT_EQ(scale->getParticleSystem(), cloned);
    ASSERT_EQ(cloned->getObservers().size(), 1u);
    auto* count = dynamic_cast<PSOnCountObserver*>(cloned->getObservers()[0]);
    ASSERT_NE(count, nullptr);
    EXPECT_NE(count, source->getObservers()[0]);
    EXPECT_EQ(count->getName(), "counter");
    EXPECT_EQ(count->getThreshold(), 5u);
    EXPECT_EQ(count->getParticleSystem(), cloned);
    ASSERT_EQ(count->getEventHandlers().size(), 1u);
    auto* shrink = dynamic_cast<PSDoScaleEventHandler*>(count->getEventHandlers()[0]);
    ASSERT_NE(shrink, nullptr);
    EXPECT_NE(shrink, source->getObservers()[0]->getEventHandlers()[0]);
    EXPECT_EQ(shrink->getScaleFraction(), 0.5f);
    EXPECT_EQ(shrink->getObserver(), count);

    // Pools come at first use, each particle with its own behaviour copy.
    cloned->prepare();
    auto* particle = static_cast<PSParticle3D*>(cloned->getParticlePool().getFirstFree());
    EXPECT_EQ(cloned->getParticlePool().getFreeParticleCount(), 7u);
    ASSERT_EQ(particle->behaviours.size(), 1u);
    EXPECT_EQ(particle->behaviours[0]->getBehaviourType(), "Slave");
  }
  PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(PSParticleSystem3DTest, ComponentListsAndLookUps) {
  kite_test::DirectorEnder directorEnder;
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  TestEmitter* a = TestEmitter::create(nullptr, "a");
  TestEmitter* b = TestEmitter::create(nullptr, "b");
  // Adding the same emitter a second time, or adding null, changes nothing, so two emitters
  // remain.
  for (TestEmitter* emitter : {a, b, a}) technique->addEmitter(emitter);
  technique->addEmitter(nullptr);
  EXPECT_EQ(technique->getEmitters().size(), 2u);
  // The two references are the autorelease pool's, which is not yet cleared, and the technique's.
  EXPECT_EQ(a->getReferenceCount(), 2u);
  EXPECT_EQ(a->getParticleSystem(), technique);
  EXPECT_EQ(technique->getEmitter("b"), b);
  // Looking up a name that is not there returns nullptr.
  EXPECT_EQ(technique->getEmitter("c"), nullptr);

  Log log;
  TestObserver* observer = TestObserver::create(&log);
  observer->setName("o");
  technique->addObserver(observer);
  technique->addObserver(observer);
  EXPECT_EQ(technique->getObservers().size(), 1u);
  EXPECT_EQ(technique->getObserver("o"), observer);
  EXPECT_EQ(observer->getParticleSystem(), technique);
  TestAffector* affector = TestAffector::create(&log);
  affector->setName("f");
  technique->addAffector(affector);
  EXPECT_EQ(technique->getAffector("f"), affector);
  // Each look-up searches only its own list, so the observer's name "o" finds no affector.
  EXPECT_EQ(technique->getAffector("o"), nullptr);
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// Counts the emission and expiry notices it is sent.
struct CountingListener : PSListener {
  void particleEmitted(PSParticleSystem3D*, PSParticle3D*) override { ++emitted; }
  void particleExpired(PSParticleSystem3D*, PSParticle3D*) override { ++expired; }
  int emitted = 0;
  int expired = 0;
};

TEST_F(TechniqueFixture, ListenersHearEmissionAndExpiryOnce) {
  CountingListener listener;
  CountingListener removed;
  technique->addListener(&listener);
  // A listener added twice is notified once for each event, and one that is removed hears nothing.
  technique->addListener(&listener);
  technique->addListener(&removed);
  technique->removeListener(&removed);
  emitter->perFrame = 2;
  // The emitter releases 2 particles in the first update only. With a time to live of 0.1, both
  // expire in the second update.
  emitter->once = true;
  emitter->timeToLive = 0.1f;
  technique->startParticleSystem();
  technique->update(0.1f);
  technique->update(0.1f);
  EXPECT_EQ(listener.emitted, 2);
  EXPECT_EQ(listener.expired, 2);
  EXPECT_EQ(removed.emitted, 0);
  // The technique outlives the listener, which must withdraw first.
  technique->removeListener(&listener);
}

TEST(PSParticleSystem3DTest, DerivedTransformIsTheWorldsUnlessEmitted) {
  kite_test::DirectorEnder directorEnder;
  Node* parent = Node::create();
  parent->setPosition3D(Vec3(10, 20, 30));
  parent->setScale(2.0f);
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  technique->setPosition3D(Vec3(1, 2, 3));
  technique->setRotationQuat(Quaternion(Vec3(0, 0, 1), float(M_PI / 2)));
  parent->addChild(technique);

  const Vec3 world = technique->getDerivedPosition();
  // The world position is the parent's (10, 20, 30) plus twice the local (1, 2, 3), which gives
  // (12, 24, 36).
  EXPECT_NEAR(world.x, 12.0f, 1e-4f);
  EXPECT_NEAR(world.y, 24.0f, 1e-4f);
  EXPECT_NEAR(world.z, 36.0f, 1e-4f);
  EXPECT_NEAR(technique->getDerivedScale().x, 2.0f, 1e-4f);
  // A quarter turn about z carries the x axis onto y.
  const Vec3 turned = technique->getDerivedOrientation() * Vec3(1, 0, 0);
  EXPECT_NEAR(turned.y, 1.0f, 1e-4f);

  // Once marked for emission, the technique reports its local position, scale and rotation and
  // ignores the parent.
  technique->setMarkedForEmission(true);
  EXPECT_EQ(technique->getDerivedPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(technique->getDerivedScale(), Vec3(1, 1, 1));
  EXPECT_EQ(technique->getDerivedOrientation(), technique->getRotationQuat());
  PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace kite
