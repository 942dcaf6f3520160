/*
 * Tests the scripted event handlers of 3D particle systems. Each test compiles script text into a
 * system whose child techniques hold observers and handlers, adds test emitters, starts the system
 * and steps techniques frame by frame. It then checks particle pools, states and enabled flags.
 * HandlerScripts retains the loaded system for the whole test, then releases it and empties the
 * autorelease pool when the test ends. Placement builds on it with a base emitter, whose first
 * particle fires a placement handler, and a placer emitter that the handler drives. Every test
 * keeps the order load, add emitters, start, update.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ObserverTestSupport.h"
#include "ScriptTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSDoEnableComponentEventHandler.h"
#include "particle3d/script/PSDoPlacementParticleEventHandler.h"
#include "particle3d/script/PSDoStopSystemEventHandler.h"
#include "particle3d/script/PSOnCountObserver.h"
#include "particle3d/script/PSTranslateManager.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using namespace observer_test;
using particle_test::TestEmitter;
using State = ParticleSystem3D::State;

// Counts the calls a handler makes on it.
class HookCountingAffector : public PSAffector {
 public:
  // The name lets a handler's force_affector lookup find it. Autoreleasing leaves the creation
  // reference with the current pool until the pool is cleared.
  static HookCountingAffector* create(const std::string& name) {
    auto* affector = new HookCountingAffector();
    affector->setName(name);
    affector->autorelease();
    return affector;
  }
  void preUpdateAffector(float) override { ++pre; }
  void affectParticle(PSParticle3D*, float) override { ++affected; }
  void postUpdateAffector(float) override { ++post; }
  // Plain counters read by the tests. The affector test makes a fresh instance per row, so each
  // row starts from zero.
  int pre = 0;
  int affected = 0;
  int post = 0;
};

// Notes its destruction, and with it its technique's.
class DestructionWatch : public ProbeObserver {
 public:
  // The caller's flag must outlive this observer, because the destructor writes through the
  // pointer.
  static DestructionWatch* create(bool* destroyed) {
    auto* observer = new DestructionWatch();
    observer->destroyed = destroyed;
    observer->autorelease();
    return observer;
  }
  // This runs only when the last reference is dropped, so the flag shows that the removed
  // technique really freed what it held.
  ~DestructionWatch() override { *destroyed = true; }
  bool* destroyed = nullptr;
};

// A whole system from script text; the system is retained by the fixture,
// so tests may empty the autorelease pool to destroy techniques they remove.
struct HandlerScripts : ::testing::Test {
  // Declared first, so it is destroyed after every other member and after the destructor body has
  // released the system.
  kite_test::DirectorEnder directorEnder;
  ~HandlerScripts() override {
    // The fixture's own reference goes first, so that clearing the pool next can free the objects
    // the test created.
    if (system != nullptr) system->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
  PSParticleSystem3D* load(const std::string& text) {
    // Any earlier system is released, so a test may load one script per row. The new one is
    // retained so that emptying the pool mid-test does not destroy it.
    if (system != nullptr) system->release();
    system = PSParticleSystem3D::create();
    system->retain();
    // Compiles the text and builds its techniques, observers and handlers as children of the new
    // system.
    PSTranslateManager::getInstance()->translateParticleSystem(system,
                                                               script_test_support::compileText(compiler, text));
    return system;
  }
  // Linear search over the system's direct children. It returns the first child with that name, or
  // null if none matches or the match is not a PSParticleSystem3D. Most callers dereference the
  // result, so the name must exist in the loaded script.
  PSParticleSystem3D* technique(const std::string& name) const {
    for (Node* child : system->getChildren())
      if (child->getName() == name) return dynamic_cast<PSParticleSystem3D*>(child);
    return nullptr;
  }
  // A test emitter of one particle a frame (or only once) in the technique.
  TestEmitter* emitterIn(const std::string& techniqueName, const std::string& name, unsigned int perFrame,
                         bool once = false) {
    TestEmitter* emitter = TestEmitter::create(nullptr, name);
    emitter->perFrame = perFrame;
    emitter->once = once;
    // The technique must exist in the loaded script, because the lookup result is used unchecked.
    technique(techniqueName)->addEmitter(emitter);
    return emitter;
  }
  static std::vector<PSParticle3D*> live(const ParticlePool& pool) {
    std::vector<PSParticle3D*> particles;
    // Walks the active list from its head until null. The cast assumes the pool holds PSParticle3D
    // objects, and the vector keeps list order.
    for (Particle3D* p = pool.getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p))
      particles.push_back(static_cast<PSParticle3D*>(p));
    return particles;
  }

  // Reused for every load in a test.
  PSScriptCompiler compiler;
  PSParticleSystem3D* system = nullptr;
};

TEST_F(HandlerScripts, ExpiredParticleIsSeenByExpireObserverInTheNextFrame) {
  load("system s { technique t {\n observer OnEmission { handler DoExpire { } }\n observer OnExpire { }\n} }");
  PSParticleSystem3D* t = technique("t");
  emitterIn("t", "e", 1, true);
  CountingHandler* expired = CountingHandler::create();
  // Observers are indexed in script order, so index 1 is the OnExpire observer.
  t->getObservers().at(1)->addEventHandler(expired);
  system->startParticleSystem();
  std::vector<size_t> fires;
  for (int frame = 0; frame < 3; ++frame) {
    t->update(0.1f);
    fires.push_back(expired->calls());
  }
  // Frame 0 emits the particle and DoExpire marks it. OnExpire first sees it in frame 1, and in
  // frame 2 it is gone, so the count stays at 1.
  EXPECT_EQ(fires, (std::vector<size_t>{0, 1, 1}));
  EXPECT_EQ(t->getAliveParticleCount(), 0);
}

TEST_F(HandlerScripts, ScaleShortensLifeOrSpeedsUpByFractionTimesStep) {
  struct Row {
    const char* properties;
    float timeToLive;
    float directionX;
  };
  // Life 10 and speed 1 at emission; one frame of 0.5 s, then the frame's
  // own 0.5 s off the life.
  const Row rows[] = {
      {"", 8.5f, 1.0f},
      {"scale_type time_to_live", 8.5f, 1.0f},
      {"scale_fraction 0.4", 7.5f, 1.0f},
      {"scale_type velocity", 9.5f, 1.1f},
      {"scale_type st_velocity\n scale_fraction 1", 9.5f, 1.5f},
      {"scale_type sideways\n scale_fraction fast", 8.5f, 1.0f},
  };
  // The rows fit a default fraction of 0.2 that scales the life at emission by 1 - fraction × step
  // before the frame's own step is taken off: 10 × (1 - 0.2 × 0.5) - 0.5 = 8.5, and with 0.4, 10 ×
  // 0.8 - 0.5 = 7.5. Velocity types scale the direction by 1 + fraction × step instead: 1 + 0.2 ×
  // 0.5 = 1.1, or 1.5 with fraction 1, leaving the life at 9.5. An unknown type and an unreadable
  // fraction both keep their defaults.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.properties);
    load(std::string("system s { technique t {\n observer OnEmission { handler DoScale {\n") + row.properties +
         "\n} }\n} }");
    PSParticleSystem3D* t = technique("t");
    TestEmitter* emitter = emitterIn("t", "e", 1, true);
    emitter->direction = Vec3(1, 0, 0);
    system->startParticleSystem();
    // One step both emits the single particle and fires the handler on its emission.
    t->update(0.5f);
    const std::vector<PSParticle3D*> particles = live(t->getParticlePool());
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_FLOAT_EQ(particles[0]->timeToLive, row.timeToLive);
    EXPECT_FLOAT_EQ(particles[0]->direction.x, row.directionX);
  }
}

TEST_F(HandlerScripts, FrozenParticleStaysWhileAnUnfrozenOneMoves) {
  load("system s {\n technique t {\n observer OnEmission { handler DoFreeze { } }\n}\n technique u { }\n}");
  // Both techniques get a once-only emitter with the same direction, so only the handler makes
  // them differ.
  for (const char* name : {"t", "u"}) emitterIn(name, "e", 1, true)->direction = Vec3(10, 0, 0);
  system->startParticleSystem();
  // The emission frame, then three frames of movement.
  for (int frame = 0; frame < 4; ++frame) {
    technique("t")->update(0.1f);
    technique("u")->update(0.1f);
  }
  const std::vector<PSParticle3D*> frozen = live(technique("t")->getParticlePool());
  const std::vector<PSParticle3D*> moving = live(technique("u")->getParticlePool());
  ASSERT_EQ(frozen.size(), 1u);
  ASSERT_EQ(moving.size(), 1u);
  EXPECT_TRUE(frozen[0]->frozen);
  EXPECT_EQ(frozen[0]->position, Vec3(0, 0, 0));
  EXPECT_FALSE(moving[0]->frozen);
  // Three moving frames of 0.1 s at speed 10 give x = 3, and the emission frame adds nothing.
  EXPECT_NEAR(moving[0]->position.x, 3.0f, 1e-5f);
}

TEST_F(HandlerScripts, StopSystemStopsTheSystemAndEveryTechnique) {
  load(
      "system s {\n technique t {\n observer OnCount { count_threshold equals 2\n handler DoStopSystem { } }\n}\n"
      " technique u { }\n}");
  PSParticleSystem3D* t = technique("t");
  // Not once-only: one particle per frame, so the count reaches 2 only in the second frame.
  emitterIn("t", "e", 1);
  system->startParticleSystem();
  t->update(0.1f);
  EXPECT_EQ(system->getState(), State::RUNNING);
  t->update(0.1f);
  EXPECT_EQ(system->getState(), State::STOPPED);
  EXPECT_EQ(t->getState(), State::STOPPED);
  // u was never stepped, yet it stops with the system.
  EXPECT_EQ(technique("u")->getState(), State::STOPPED);

  // A technique outside a system has nothing to stop.
  PSParticleSystem3D* lone = PSParticleSystem3D::create();
  lone->startParticleSystem();
  // A null particle is passed. The handler finds no parent system for a lone technique and leaves
  // it running.
  PSDoStopSystemEventHandler::create()->handle(lone, nullptr, 0.1f);
  EXPECT_EQ(lone->getState(), State::RUNNING);
  lone->stopParticleSystem();
}

TEST_F(HandlerScripts, EnableComponentFindsTheFirstMatchOwnTechniqueFirst) {
  struct Row {
    const char* property;
    const char* ownEmitterName;
    // Enabled after one frame: u's emitter, affector, observer, technique
    // x, w's emitter, t's own emitter.
    std::vector<bool> enabled;
  };
  const Row rows[] = {
      {"enable_component emitter_component x false", "e", {false, true, true, true, true, true}},
      {"enable_component emitter_component x false", "x", {true, true, true, true, true, false}},
      {"enable_component affector_component x false", "e", {true, false, true, true, true, true}},
      {"enable_component observer_component x false", "e", {true, true, false, true, true, true}},
      {"enable_component technique_component x false", "e", {true, true, true, false, true, true}},
      // An unknown word keeps the default, an emitter.
      {"enable_component sideways_component x false", "e", {false, true, true, true, true, true}},
      // Anything but three values is rejected: the empty default name
      // matches nothing.
      {"enable_component emitter_component x", "e", {true, true, true, true, true, true}},
      {"enable_component emitter_component x false true", "e", {true, true, true, true, true, true}},
  };
  // The handler searches its own technique first, then the siblings in order, and switches only
  // the first match. u's component is hit before w's, and t's own emitter named x shadows u's. A
  // technique component named x matches technique x itself.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.property + std::string(" / own ") + row.ownEmitterName);
    load(std::string("system s {\n technique t {\n observer OnEmission { handler DoEnableComponent {\n") +
         row.property +
         "\n} }\n}\n"
         " technique u {\n emitter Point x { }\n affector Scale x { }\n observer OnClear x { }\n}\n"
         " technique x { }\n"
         " technique w {\n emitter Point x { }\n affector Scale x { }\n observer OnClear x { }\n}\n}");
    PSParticleSystem3D* t = technique("t");
    TestEmitter* own = emitterIn("t", row.ownEmitterName, 1, true);
    PSParticleSystem3D* u = technique("u");
    system->startParticleSystem();
    t->update(0.1f);
    const std::vector<bool> enabled = {u->getEmitter("x")->isEnabled(), u->getAffector("x")->isEnabled(),
                                       u->getObserver("x")->isEnabled(), technique("x")->isEnabled(),
                                       technique("w")->getEmitter("x")->isEnabled(),
                                       own->isEnabled()};
    EXPECT_EQ(enabled, row.enabled);
    // w comes after u, so its affector and observer named x are never reached.
    EXPECT_TRUE(technique("w")->getAffector("x")->isEnabled());
    EXPECT_TRUE(technique("w")->getObserver("x")->isEnabled());
  }

  // A technique outside a system has no sibling techniques to switch.
  PSParticleSystem3D* lone = PSParticleSystem3D::create();
  PSDoEnableComponentEventHandler* handler = PSDoEnableComponentEventHandler::create();
  handler->setComponentType(PSDoEnableComponentEventHandler::CT_TECHNIQUE);
  handler->setComponentName("");
  handler->setComponentEnabled(false);
  // A technique with no parent system has no siblings to search, so the lone technique stays
  // enabled.
  handler->handle(lone, nullptr, 0.1f);
  EXPECT_TRUE(lone->isEnabled());
}

TEST_F(HandlerScripts, AffectorRunsPerEventWithItsHooksWhenAsked) {
  struct Row {
    const char* observer;
    const char* properties;
    const char* affectorTechnique;
    int pre;
    int affected;
    int post;
  };
  const Row rows[] = {
      {"OnEmission", "force_affector boost\n pre_post true", "t", 10, 10, 10},
      {"OnEmission", "force_affector boost", "t", 0, 10, 0},
      {"OnEmission", "force_affector boost\n pre_post true", "u", 10, 10, 10},
      {"OnEmission", "force_affector nothing\n pre_post true", "t", 0, 0, 0},
      // Fired once for the technique, without a particle: the hooks only.
      {"OnRandom", "force_affector boost\n pre_post true", "t", 1, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.properties + std::string(" in ") + row.affectorTechnique);
    // The same random_threshold -1 is written for every observer type. The OnRandom row expects
    // one firing in the single frame, for the technique rather than for a particle.
    load(std::string("system s {\n technique t {\n observer ") + row.observer +
         " {\n random_threshold -1\n handler DoAffector {\n" + row.properties + "\n} }\n}\n technique u { }\n}");
    PSParticleSystem3D* t = technique("t");
    // Ten particles are emitted at once, so with OnEmission the handler fires per particle and
    // each hook it calls counts 10. pre_post adds the pre and post hooks to each call, and the
    // affector is found in sibling u as well as in t.
    emitterIn("t", "e", 10, true);
    HookCountingAffector* boost = HookCountingAffector::create("boost");
    // The handler runs it even though the technique does not.
    boost->setEnabled(false);
    technique(row.affectorTechnique)->addAffector(boost);
    system->startParticleSystem();
    t->update(0.1f);
    EXPECT_EQ(boost->pre, row.pre);
    EXPECT_EQ(boost->affected, row.affected);
    EXPECT_EQ(boost->post, row.post);
  }
}

// "t": "e" emits one red particle at (1, 2, 3) in the first frame, which
// triggers the placement; "placer" emits nothing of itself, blue particles
// at (9, 9, 9) of size 5 and life 3.
struct Placement : HandlerScripts {
  // Each call reloads the whole system, so base and placer are replaced. The handler is fetched as
  // the first handler of the first observer, and the cast gives null if it is of another type.
  PSDoPlacementParticleEventHandler* loadPlacement(const std::string& properties, const std::string& placerIn = "t") {
    load(
        "system s {\n technique t {\n observer OnCount { count_threshold equals 1\n"
        " handler DoPlacementParticle {\n force_emitter placer\n" +
        properties + "\n} }\n}\n technique u { }\n}");
    base = emitterIn("t", "e", 1, true);
    // The base particle gets a position, colour and direction distinct from the placer's, so
    // inherited values can be told apart.
    base->setPosition(Vec3(1, 2, 3));
    base->colour = Vec4(1, 0, 0, 1);
    base->direction = Vec3(0, 0, 0.5f);
    // The placer emits nothing of itself until a test raises perFrame.
    placer = emitterIn(placerIn, "placer", 0);
    placer->setPosition(Vec3(9, 9, 9));
    placer->colour = Vec4(0, 0, 1, 1);
    placer->size = 5.0f;
    placer->timeToLive = 3.0f;
    return dynamic_cast<PSDoPlacementParticleEventHandler*>(
        technique("t")->getObservers().at(0)->getEventHandlers().at(0));
  }
  // The particles the placer emitted, visual or carried.
  std::vector<PSParticle3D*> placed(PSParticleSystem3D* holder) const {
    // Visual particles come first, then emitter particles from the pool named carried. Both are
    // filtered by parentEmitter, so base's particle is left out.
    std::vector<PSParticle3D*> particles;
    for (PSParticle3D* particle : live(holder->getParticlePool()))
      if (particle->parentEmitter == placer) particles.push_back(particle);
    for (PSParticle3D* particle : live(holder->getEmittedEmitterPool("carried")))
      if (particle->parentEmitter == placer) particles.push_back(particle);
    return particles;
  }
  PSParticle3D* baseParticle() const {
    // Returns the first of base's particles in t, or null when none is alive.
    for (PSParticle3D* particle : live(technique("t")->getParticlePool()))
      if (particle->parentEmitter == base) return particle;
    return nullptr;
  }

  TestEmitter* base = nullptr;
  TestEmitter* placer = nullptr;
};

TEST_F(Placement, PlacesNewParticlesAtTheTriggeringParticle) {
  PSDoPlacementParticleEventHandler* handler = loadPlacement("number_of_particles 2");
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->getNumberOfParticles(), 2u);
  system->startParticleSystem();
  technique("t")->update(0.1f);
  // The found technique and emitter are recorded at the first firing.
  EXPECT_EQ(handler->getFoundTechnique(), technique("t"));
  EXPECT_EQ(handler->getFoundEmitter(), placer);
  const std::vector<PSParticle3D*> particles = placed(technique("t"));
  ASSERT_EQ(particles.size(), 2u);
  for (PSParticle3D* particle : particles) {
    EXPECT_EQ(particle->position, Vec3(1, 2, 3));
    EXPECT_EQ(particle->initialPosition, Vec3(1, 2, 3));
    EXPECT_EQ(particle->color, Vec4(0, 0, 1, 1));
    // The placer's size 5 shows up as the width, and its colour is kept because no inherit flags
    // are set.
    EXPECT_EQ(particle->width, 5.0f);
  }
  // The placer's own emission is not placed.
  placer->perFrame = 1;
  technique("t")->update(0.1f);
  // Two placed particles plus one from the placer's own emission, with no further placement. The
  // newest one is last in list order and sits at the placer's own position.
  ASSERT_EQ(placed(technique("t")).size(), 3u);
  EXPECT_EQ(placed(technique("t")).back()->position, Vec3(9, 9, 9));
}

TEST_F(Placement, InheritFlagsCopyVisualOnlyFieldsBetweenVisualParticles) {
  struct Row {
    const char* properties;
    bool carriedEmitters;
    std::function<void(const PSParticle3D& placed, const PSParticle3D& base)> check;
  };
  // Colour and the dimension flags copy only between visual particles, so a carried emitter
  // particle keeps the placer's blue and its own dimensions. Life comes from base's particle,
  // whose total of 10 differs from the placer's 3. initialVelocity 0.5 is the length of base's
  // direction (0, 0, 0.5). Width and depth of 1 come from base, while height 5 stays the placer's.
  const Row rows[] = {
      {"inherit_colour true", false,
       [](const PSParticle3D& p, const PSParticle3D& b) {
         EXPECT_EQ(p.color, b.color);
         EXPECT_EQ(p.initialColor, b.initialColor);
       }},
      {"inherit_colour true", true, [](const PSParticle3D& p, const PSParticle3D&) { EXPECT_EQ(p.color, Vec4(0, 0, 1, 1)); }},
      {"inherit_position false", false,
       [](const PSParticle3D& p, const PSParticle3D&) { EXPECT_EQ(p.position, Vec3(9, 9, 9)); }},
      {"inherit_position true", true,
       [](const PSParticle3D& p, const PSParticle3D&) { EXPECT_EQ(p.initialPosition, Vec3(1, 2, 3)); }},
      {"inherit_time_to_live true", true,
       [](const PSParticle3D& p, const PSParticle3D& b) {
         EXPECT_EQ(p.timeToLive, b.timeToLive);
         EXPECT_EQ(p.totalTimeToLive, 10.0f);
       }},
      {"inherit_time_to_live false", false,
       [](const PSParticle3D& p, const PSParticle3D&) { EXPECT_EQ(p.totalTimeToLive, 3.0f); }},
      {"inherit_direction true", false,
       [](const PSParticle3D& p, const PSParticle3D& b) {
         EXPECT_EQ(p.direction, b.direction);
         EXPECT_EQ(p.initialDirection, b.direction);
         EXPECT_EQ(p.initialVelocity, 0.5f);
       }},
      {"inherit_width true\n inherit_depth true", false,
       [](const PSParticle3D& p, const PSParticle3D&) {
         EXPECT_TRUE(p.ownDimensions);
         EXPECT_EQ(p.width, 1.0f);
         EXPECT_EQ(p.height, 5.0f);
         EXPECT_EQ(p.depth, 1.0f);
       }},
      {"inherit_height true", true,
       [](const PSParticle3D& p, const PSParticle3D&) {
         EXPECT_FALSE(p.ownDimensions);
         EXPECT_EQ(p.height, 5.0f);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.properties + std::string(row.carriedEmitters ? " / carried emitter" : " / visual"));
    loadPlacement(row.properties);
    if (row.carriedEmitters) {
      TestEmitter* carried = TestEmitter::create(nullptr, "carried");
      // Marked for emission so it is emitted as particles. The placer then emits particles of this
      // emitter, which land in the emitted emitter pool that placed reads.
      carried->setMarkedForEmission(true);
      technique("t")->addEmitter(carried);
      placer->setEmitsType(PSEmitter::EMITS_EMITTER_PARTICLE);
      placer->setEmitsName("carried");
      placer->setEmitsEntity(carried);
    }
    system->startParticleSystem();
    technique("t")->update(0.1f);
    const std::vector<PSParticle3D*> particles = placed(technique("t"));
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->particleType,
              row.carriedEmitters ? PSParticle3D::PT_EMITTER : PSParticle3D::PT_VISUAL);
    ASSERT_NE(baseParticle(), nullptr);
    row.check(*particles[0], *baseParticle());
  }
}

TEST_F(Placement, NoParticlesStillRegistersAndAMissingEmitterIsSoughtAgain) {
  PSDoPlacementParticleEventHandler* handler = loadPlacement("number_of_particles 0");
  system->startParticleSystem();
  technique("t")->update(0.1f);
  // Zero particles still records where the placer was found.
  EXPECT_EQ(handler->getFoundTechnique(), technique("t"));
  EXPECT_TRUE(placed(technique("t")).empty());

  // Reloading makes a new handler. No emitter is named elsewhere yet, so nothing is found.
  handler = loadPlacement("force_emitter elsewhere");
  system->startParticleSystem();
  technique("t")->update(0.1f);
  EXPECT_EQ(handler->getFoundTechnique(), nullptr);
  TestEmitter* late = TestEmitter::create(nullptr, "elsewhere");
  technique("u")->addEmitter(late);
  // Calling handle directly searches again, and now finds the emitter added to u.
  handler->handle(technique("t"), baseParticle(), 0.1f);
  EXPECT_EQ(handler->getFoundTechnique(), technique("u"));
  EXPECT_EQ(handler->getFoundEmitter(), late);
}

// Run under ASan: each order would otherwise touch freed memory.
TEST_F(Placement, HandlerDestroyedWithItsTechniqueWhileTheFoundOneKeepsEmitting) {
  loadPlacement("", "u");
  bool observerDestroyed = false;
  technique("t")->addObserver(DestructionWatch::create(&observerDestroyed));
  system->startParticleSystem();
  PSParticleSystem3D* u = technique("u");
  // Pools are built at a technique's first step.
  u->update(0.1f);
  technique("t")->update(0.1f);
  // u was stepped first, so its pools exist when t's handler places into it.
  EXPECT_EQ(placed(u).size(), 1u);

  // Only the system holds t now; removing it destroys t, its observer and
  // the handler registered with u.
  PoolManager::getInstance()->getCurrentPool()->clear();
  system->removeChild(technique("t"));
  ASSERT_TRUE(observerDestroyed);
  placer->perFrame = 2;
  for (int frame = 0; frame < 3; ++frame) u->update(0.1f);
  // One placed particle plus two per frame for three frames gives 7, so u keeps emitting after t
  // and its handler are gone.
  EXPECT_EQ(placed(u).size(), 7u);
}

TEST_F(Placement, FoundTechniqueDestroyedFirstClearsTheHandlersLinks) {
  PSDoPlacementParticleEventHandler* handler = loadPlacement("", "u");
  PSParticleSystem3D* t = technique("t");
  // Every frame's new particle triggers a placement.
  auto* count = dynamic_cast<PSOnCountObserver*>(t->getObservers().at(0));
  // Greater than 0 makes every frame's count fire the placement.
  count->setCompare(CO_GREATER_THAN);
  count->setThreshold(0);
  base->once = false;
  bool observerDestroyed = false;
  technique("u")->addObserver(DestructionWatch::create(&observerDestroyed));
  system->startParticleSystem();
  technique("u")->update(0.1f);
  t->update(0.1f);
  ASSERT_EQ(handler->getFoundTechnique(), technique("u"));
  EXPECT_EQ(placed(technique("u")).size(), 1u);

  PoolManager::getInstance()->getCurrentPool()->clear();
  system->removeChild(technique("u"));
  ASSERT_TRUE(observerDestroyed);
  // Destroying the found technique clears both links held by the handler.
  EXPECT_EQ(handler->getFoundTechnique(), nullptr);
  EXPECT_EQ(handler->getFoundEmitter(), nullptr);
  // Triggered again, it finds no placer and emits nowhere.
  for (int frame = 0; frame < 3; ++frame) t->update(0.1f);
  EXPECT_EQ(handler->getFoundTechnique(), nullptr);
  // Four frames of one base particle each give 4. Nothing is placed into t, because the placer
  // went with u.
  EXPECT_EQ(t->getParticlePool().getActiveParticleCount(), 4u);
}

}  // namespace
}  // namespace kite
