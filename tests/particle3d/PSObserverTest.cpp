/*
 * Exercises the behaviour every observer shares, whichever condition it tests. It checks the
 * observe-interval gate, the observe-until-event gate, how a start resets the scripted enabled
 * state, and restriction to one particle type. It also checks copying settings and handlers,
 * passing a rescale on to handlers, the managers' type-name registries, and how a script fills in
 * common observer properties and attaches handlers. The fixture helpers `build`, `run` and
 * `countFirstObserver` are used as they appear here: `run` yields one handler-call count per
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "ObserverTestSupport.h"
#include "particle3d/script/PSDoExpireEventHandler.h"
#include "particle3d/script/PSDoScaleEventHandler.h"
#include "particle3d/script/PSEventHandlerManager.h"
#include "particle3d/script/PSObserverManager.h"
#include "particle3d/script/PSOnCountObserver.h"
#include "particle3d/script/PSOnEmissionObserver.h"
#include "particle3d/script/PSOnTimeObserver.h"

namespace kite {
namespace {

using namespace observer_test;
using particle_test::TestEmitter;

// Empty subclass that gives these tests their own suite name on the shared observer script
// fixture.
struct ObserverFramework : ObserverScriptFixture {};

// Sixty frames of 1/60 s make one second, and 1 s / 0.05 s gives 20 windows. Because frame 0 opens
// a window, 21 is also accepted. Float sums of 1/60 can land on either side of 0.05, so
// consecutive windows may be 2 or 3 frames apart.
TEST_F(ObserverFramework, IntervalGateOpensEverySecondOrThirdFrameAndSkipsParticlesBetween) {
  PSParticleSystem3D* t = build("");
  ProbeObserver* probe = ProbeObserver::create();
  probe->setObserveInterval(0.05f);
  t->addObserver(probe);
  emitter->perFrame = 2;
  // With `once`, exactly two particles exist for the whole run, so an open window asks exactly two
  // and a closed one asks none.
  emitter->once = true;
  system->startParticleSystem();

  std::vector<int> windows;
  for (int frame = 0; frame < 60; ++frame) {
    // Snapshot taken so the difference counts only the queries made during this one update.
    const int askedBefore = probe->asked;
    t->update(1.0f / 60.0f);
    // Both particles are tested in a window, none outside one.
    EXPECT_EQ(probe->asked - askedBefore, probe->isObserving() ? 2 : 0) << frame;
    if (probe->isObserving()) windows.push_back(frame);
  }
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.front(), 0);
  for (size_t i = 1; i < windows.size(); ++i) {
    const int gap = windows[i] - windows[i - 1];
    EXPECT_TRUE(gap == 2 || gap == 3) << "gap " << gap << " before frame " << windows[i];
  }
  // One second of 0.05 s windows; the carried remainder keeps the rate.
  EXPECT_GE(windows.size(), 20u);
  EXPECT_LE(windows.size(), 21u);
}

// Three particles are emitted per frame, but only one firing happens in the first frame. The gate
// shuts as soon as a handler has run, even partway through the particles of that frame.
TEST_F(ObserverFramework, ObserveUntilEventFiresOncePerStart) {
  PSParticleSystem3D* t = build("observer OnEmission { observe_until_event true }");
  CountingHandler* handler = countFirstObserver(t);
  emitter->perFrame = 3;
  EXPECT_EQ(run(t, handler, 3), (std::vector<size_t>{1, 0, 0}));
  // A restart clears the executed flag.
  EXPECT_EQ(run(t, handler, 2), (std::vector<size_t>{1, 0}));
}

// With no handlers attached, a positive observation runs nothing. The until-event gate therefore
// stays open and every particle keeps being asked.
TEST_F(ObserverFramework, ObserverWithoutHandlersNeverCountsAsExecuted) {
  PSParticleSystem3D* t = build("");
  ProbeObserver* probe = ProbeObserver::create(true);
  probe->setObserveUntilEvent(true);
  t->addObserver(probe);
  emitter->perFrame = 1;
  system->startParticleSystem();
  // The emitter is not `once`, so one particle is added each frame and the live count grows 1, 2,
  // 3.
  for (int frame = 0; frame < 3; ++frame) t->update(0.1f);
  // 1 + 2 + 3 particles, every one asked: the until-event gate never shut.
  EXPECT_EQ(probe->asked, 6);
  EXPECT_FALSE(probe->hasHandlersExecuted());
}

// The scripted `enabled false` is kept as the initial state, and each start puts it back. Enabling
// the observer at run time therefore lasts only until the next start.
TEST_F(ObserverFramework, ScriptedDisabledStateSurvivesEveryStart) {
  PSParticleSystem3D* t = build("observer OnEmission { enabled false }");
  PSObserver* observer = t->getObservers().at(0);
  CountingHandler* handler = countFirstObserver(t);
  emitter->perFrame = 1;
  EXPECT_EQ(run(t, handler, 2), (std::vector<size_t>{0, 0}));
  EXPECT_FALSE(observer->isEnabled());

  // Enabling at run time works at once: the next update fires for the live particle.
  observer->setEnabled(true);
  t->update(0.1f);
  EXPECT_EQ(handler->calls(), 1u);
  system->startParticleSystem();
  EXPECT_FALSE(observer->isEnabled());
}

// Checks that `setParticleTypeToObserve` filters what is asked. `all` sees both kinds, while the
// other two see only their own kind.
TEST_F(ObserverFramework, RestrictionToEmitterParticlesIgnoresVisualParticles) {
  // "e" emits one carried emitter, which emits a visual particle a frame.
  PSParticleSystem3D* t = build("");
  TestEmitter* carried = TestEmitter::create(nullptr, "carried");
  carried->perFrame = 1;
  carried->setMarkedForEmission(true);
  t->addEmitter(carried);
  // `emitter` now emits the `carried` emitter instead of visual particles. `once` limits it to a
  // single carrier.
  emitter->setEmitsType(PSEmitter::EMITS_EMITTER_PARTICLE);
  emitter->setEmitsName("carried");
  emitter->setEmitsEntity(carried);
  emitter->perFrame = 1;
  emitter->once = true;
  ProbeObserver* all = ProbeObserver::create(true);
  ProbeObserver* emitters = ProbeObserver::create(true);
  emitters->setParticleTypeToObserve(PSParticle3D::PT_EMITTER);
  ProbeObserver* visuals = ProbeObserver::create(true);
  visuals->setParticleTypeToObserve(PSParticle3D::PT_VISUAL);
  for (ProbeObserver* probe : {all, emitters, visuals}) t->addObserver(probe);

  system->startParticleSystem();
  for (int frame = 0; frame < 3; ++frame) t->update(0.1f);
  // Guards the counts below: they assume exactly one carrier particle is alive.
  ASSERT_EQ(t->getEmittedEmitterPool("carried").getActiveParticleCount(), 1u);
  // The carrier is tested every frame; its visual particles 0, 1, 2 times.
  EXPECT_EQ(emitters->asked, 3);
  EXPECT_EQ(visuals->asked, 3);
  EXPECT_EQ(all->asked, 6);
}

// Copies twice to show that copying carries every setting and builds new handler instances. It
// also shows that handlers already on the target keep their place ahead of the copied ones.
TEST_F(ObserverFramework, CopyOfACopyKeepsSettingsAndEveryHandler) {
  PSOnTimeObserver* source = PSOnTimeObserver::create();
  source->setObserverType(PSOnTimeObserver::TYPE);
  source->setName("timer");
  source->setThreshold(1.5f);
  source->setObserveInterval(0.25f);
  source->setObserveUntilEvent(true);
  source->setParticleTypeToObserve(PSParticle3D::PT_EMITTER);
  source->setEnabled(false);
  PSDoScaleEventHandler* scale = PSDoScaleEventHandler::create();
  scale->setEventHandlerType(PSDoScaleEventHandler::TYPE);
  scale->setName("shrink");
  scale->setScaleFraction(0.7f);
  source->addEventHandler(scale);
  PSDoExpireEventHandler* expire = PSDoExpireEventHandler::create();
  expire->setEventHandlerType(PSDoExpireEventHandler::TYPE);
  source->addEventHandler(expire);

  // `copy` starts with no handlers, so after the first copy it holds new instances of `scale` and
  // `expire`.
  PSOnTimeObserver* copy = PSOnTimeObserver::create();
  source->copyAttributesTo(copy);
  PSOnTimeObserver* copyOfCopy = PSOnTimeObserver::create();
  // Handlers already there stay in front.
  PSDoExpireEventHandler* own = PSDoExpireEventHandler::create();
  copyOfCopy->addEventHandler(own);
  copy->copyAttributesTo(copyOfCopy);

  EXPECT_EQ(copyOfCopy->getName(), "timer");
  EXPECT_EQ(copyOfCopy->getObserverType(), "OnTime");
  EXPECT_EQ(copyOfCopy->getThreshold(), 1.5f);
  EXPECT_EQ(copyOfCopy->getObserveInterval(), 0.25f);
  EXPECT_TRUE(copyOfCopy->isObserveIntervalSet());
  EXPECT_TRUE(copyOfCopy->isObserveUntilEvent());
  // 2 is the value `emitter_particle` maps to in the translation table below, matching
  // `PT_EMITTER` set on the source.
  EXPECT_EQ(copyOfCopy->getParticleTypeToObserve(), 2u);
  EXPECT_TRUE(copyOfCopy->isParticleTypeToObserveSet());
  EXPECT_FALSE(copyOfCopy->isEnabled());
  // The initial disabled state is copied along with the current one, so `notifyStart` puts the
  // copy back to disabled.
  copyOfCopy->setEnabled(true);
  copyOfCopy->notifyStart();
  EXPECT_FALSE(copyOfCopy->isEnabled()) << "the recorded initial state travels with the copy";

  const auto& handlers = copyOfCopy->getEventHandlers();
  ASSERT_EQ(handlers.size(), 3u);
  EXPECT_EQ(handlers[0], own);
  auto* scaleCopy = dynamic_cast<PSDoScaleEventHandler*>(handlers[1]);
  ASSERT_NE(scaleCopy, nullptr);
  // The handler is a new object holding the same settings, not the source's instance.
  EXPECT_NE(scaleCopy, scale);
  EXPECT_EQ(scaleCopy->getName(), "shrink");
  EXPECT_EQ(scaleCopy->getScaleFraction(), 0.7f);
  EXPECT_NE(dynamic_cast<PSDoExpireEventHandler*>(handlers[2]), nullptr);
  for (PSEventHandler* handler : handlers) EXPECT_EQ(handler->getObserver(), copyOfCopy);
  // Copying leaves the source's handler list unchanged.
  EXPECT_EQ(source->getEventHandlers().size(), 2u);
}

// `late` is added after the rescale yet still gets the scale. Adding a handler therefore applies
// the observer's current scale to it.
TEST_F(ObserverFramework, RescalingReachesTheHandlersIncludingLaterOnes) {
  PSOnEmissionObserver* observer = PSOnEmissionObserver::create();
  PSDoExpireEventHandler* early = PSDoExpireEventHandler::create();
  observer->addEventHandler(early);
  observer->notifyRescaled(Vec3(2, 3, 4));
  PSDoExpireEventHandler* late = PSDoExpireEventHandler::create();
  observer->addEventHandler(late);
  EXPECT_EQ(early->getEventHandlerScale(), Vec3(2, 3, 4));
  EXPECT_EQ(late->getEventHandlerScale(), Vec3(2, 3, 4));
  EXPECT_EQ(late->getObserver(), observer);
  // A handler that outlives its observer no longer points at it.
  late->retain();
  observer->destroyAllEventHandlers();
  EXPECT_EQ(late->getObserver(), nullptr);
  late->release();
}

// Each registered observer and handler name must yield both a translator and an object of the
// matching class. The type string stays empty until a script translator sets it.
TEST(PSObserverManagerTest, EveryTypeNameMakesItsObserverAndTranslator) {
  const char* observers[] = {"OnClear",    "OnCollision", "OnCount", "OnEmission", "OnEventFlag", "OnExpire",
                             "OnPosition", "OnQuota",     "OnRandom", "OnTime",    "OnVelocity"};
  for (const char* name : observers) {
    SCOPED_TRACE(name);
    EXPECT_NE(PSObserverManager::Instance()->getTranslator(name), nullptr);
    PSObserver* observer = PSObserverManager::Instance()->createObserver(name);
    ASSERT_NE(observer, nullptr);
    // `typeid` names contain the class identifier, so a substring search checks the concrete class
    // without demangling.
    EXPECT_NE(std::string(typeid(*observer).name()).find(std::string("PS") + name + "Observer"), std::string::npos);
    EXPECT_EQ(observer->getObserverType(), "");
  }
  const char* handlers[] = {"DoAffector",          "DoEnableComponent", "DoExpire",    "DoFreeze",
                            "DoPlacementParticle", "DoScale",           "DoStopSystem"};
  for (const char* name : handlers) {
    SCOPED_TRACE(name);
    EXPECT_NE(PSEventHandlerManager::Instance()->getTranslator(name), nullptr);
    PSEventHandler* handler = PSEventHandlerManager::Instance()->createEventHandler(name);
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(std::string(typeid(*handler).name()).find(std::string("PS") + name + "EventHandler"),
              std::string::npos);
    EXPECT_EQ(handler->getEventHandlerType(), "");
  }
  // Lookup matches names exactly: an empty string, a different case, a trailing space, a name from
  // the other registry and an unknown name all yield nothing.
  for (const char* unknown : {"", "onclear", "OnClear ", "DoExpire", "Dummy01"}) {
    EXPECT_EQ(PSObserverManager::Instance()->getTranslator(unknown), nullptr) << unknown;
    EXPECT_EQ(PSObserverManager::Instance()->createObserver(unknown), nullptr) << unknown;
  }
  for (const char* unknown : {"", "doexpire", "OnClear"}) {
    EXPECT_EQ(PSEventHandlerManager::Instance()->getTranslator(unknown), nullptr) << unknown;
    EXPECT_EQ(PSEventHandlerManager::Instance()->createEventHandler(unknown), nullptr) << unknown;
  }
  // Empties the current autorelease pool so the objects made in this test are let go of here.
  PoolManager::getInstance()->getCurrentPool()->clear();
}

// Reuses the affector script fixture for its `technique` helper, which builds a technique from
// script text.
struct ObserverTranslation : affector_test::AffectorScriptFixture {};

// Each row parses one property body and lists the expected state. The first row gives the
// defaults: enabled, type unset at 0, interval unset at 0.05, not until-event. A value that is
// unknown, not a number, or followed by extra values leaves the default. A bare `enabled` also
// stays true. An unknown property is skipped without stopping the properties after it.
TEST_F(ObserverTranslation, CommonPropertiesNameTypeAndHandlers) {
  struct Row {
    const char* body;
    bool enabled;
    bool typeSet;
    uint32_t type;
    bool intervalSet;
    float interval;
    bool untilEvent;
  };
  const Row rows[] = {
      {"", true, false, 0, false, 0.05f, false},
      {"enabled false", false, false, 0, false, 0.05f, false},
      {"enabled", true, false, 0, false, 0.05f, false},
      {"observe_particle_type visual_particle", true, true, 0, false, 0.05f, false},
      {"observe_particle_type technique_particle", true, true, 1, false, 0.05f, false},
      {"observe_particle_type emitter_particle", true, true, 2, false, 0.05f, false},
      {"observe_particle_type affector_particle", true, true, 3, false, 0.05f, false},
      {"observe_particle_type system_particle", true, true, 4, false, 0.05f, false},
      {"observe_particle_type bubble_particle", true, false, 0, false, 0.05f, false},
      {"observe_particle_type emitter_particle visual_particle", true, false, 0, false, 0.05f, false},
      {"observe_interval 0.2", true, false, 0, true, 0.2f, false},
      {"observe_interval soon", true, false, 0, false, 0.05f, false},
      {"observe_interval 0.2 0.3", true, false, 0, false, 0.05f, false},
      {"observe_until_event true", true, false, 0, false, 0.05f, true},
      {"observe_until_event true false", true, false, 0, false, 0.05f, false},
      {"no_such_property 1\n observe_until_event true", true, false, 0, false, 0.05f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    // The header names both the observer type and the instance, so each row checks name, type and
    // owner along with its own property.
    PSParticleSystem3D* t = technique(std::string("observer OnExpire watcher {\n") + row.body + "\n}");
    ASSERT_EQ(t->getObservers().size(), 1u);
    PSObserver* observer = t->getObservers()[0];
    EXPECT_EQ(observer->getObserverType(), "OnExpire");
    EXPECT_EQ(observer->getName(), "watcher");
    EXPECT_EQ(observer->getParticleSystem(), t);
    EXPECT_EQ(observer->isEnabled(), row.enabled);
    EXPECT_EQ(observer->isParticleTypeToObserveSet(), row.typeSet);
    EXPECT_EQ(observer->getParticleTypeToObserve(), row.type);
    EXPECT_EQ(observer->isObserveIntervalSet(), row.intervalSet);
    EXPECT_EQ(observer->getObserveInterval(), row.interval);
    EXPECT_EQ(observer->isObserveUntilEvent(), row.untilEvent);
  }
}

// Handlers attach in script order. A handler with an unknown type or with no type creates nothing,
// and so does an observer with an unknown type or none. A property that does not belong to the
// handler, such as `scale_fraction` on `DoExpire`, does not stop it from being created.
TEST_F(ObserverTranslation, HandlersAttachInOrderAndUnknownTypesMakeNothing) {
  PSParticleSystem3D* t = technique(
      "observer OnCount {\n handler DoScale shrink { scale_fraction 0.5 }\n handler Bogus { }\n"
      " handler DoExpire { scale_fraction 2 }\n handler { }\n handler DoFreeze { }\n}\n"
      "observer OnNothing { handler DoExpire { } }\n"
      "observer { }\n"
      "observer OnClear { }\n");
  // Only `OnCount` and `OnClear` survive, so `OnClear` sits at index 1.
  ASSERT_EQ(t->getObservers().size(), 2u);
  EXPECT_EQ(t->getObservers()[1]->getObserverType(), "OnClear");
  const auto& handlers = t->getObservers()[0]->getEventHandlers();
  ASSERT_EQ(handlers.size(), 3u);
  auto* scale = dynamic_cast<PSDoScaleEventHandler*>(handlers[0]);
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->getEventHandlerType(), "DoScale");
  EXPECT_EQ(scale->getName(), "shrink");
  EXPECT_EQ(scale->getScaleFraction(), 0.5f);
  EXPECT_EQ(handlers[1]->getEventHandlerType(), "DoExpire");
  EXPECT_EQ(handlers[2]->getEventHandlerType(), "DoFreeze");
  // Each attached handler points back at its observer.
  for (PSEventHandler* handler : handlers) EXPECT_EQ(handler->getObserver(), t->getObservers()[0]);
}

}  // namespace
}  // namespace kite
