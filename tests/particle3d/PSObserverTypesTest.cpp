/*
 * Checks the firing rule of each concrete observer type. Small scripts are run frame by frame,
 * single hand-built particles are fed to `observe`, and there are edge cases: count reset on
 * start, the frame a technique clears, quota sum overflow, collision, random firing without a
 * particle, and how the two-value threshold properties are parsed. A local affector sets the
 * collided flag on demand so collision can be driven from the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ObserverTestSupport.h"
#include "particle3d/script/PSOnCountObserver.h"
#include "particle3d/script/PSOnEventFlagObserver.h"
#include "particle3d/script/PSOnPositionObserver.h"
#include "particle3d/script/PSOnQuotaObserver.h"
#include "particle3d/script/PSOnRandomObserver.h"
#include "particle3d/script/PSOnTimeObserver.h"
#include "particle3d/script/PSOnVelocityObserver.h"

namespace kite {
namespace {

using namespace observer_test;
using particle_test::TestEmitter;

// Marks every particle it affects as collided while `colliding` is on.
class CollidingAffector : public PSAffector {
 public:
  // Autoreleased, so the caller does not own the returned affector.
  static CollidingAffector* create() {
    auto* affector = new CollidingAffector();
    affector->autorelease();
    return affector;
  }
  // Adds the collided bit with OR, so other flags on the particle are kept.
  void affectParticle(PSParticle3D* particle, float) override {
    if (colliding) particle->eventFlags |= PSParticle3D::PEF_COLLIDED;
  }
  // Toggled by the test between updates to choose the frames in which particles collide.
  bool colliding = false;
};

struct ObserverTypes : ObserverScriptFixture {};

// Each row gives a script, particles per frame, particle lifetime, frame count and the expected
// firings per frame. Frames are 0.1 s and particles travel along +y at 1 unit per second. For
// `position_y less_than 0.15`, frame 3 holds particles at 0.2, 0.1 and 0, so 2 fire. For `OnCount
// greater_than 3` at 2 per frame, frame 2 emits counts 3 and 4, so 1 fires.
TEST_F(ObserverTypes, FiringPerFrameOfSmallScripts) {
  struct Row {
    const char* script;
    unsigned int perFrame;
    float timeToLive;
    int frames;
    std::vector<size_t> fires;
  };
  const Row rows[] = {
      // Counting newly emitted particles from 1 after each start.
      {"observer OnCount { count_threshold less_than 3 }", 1, 10, 5, {1, 1, 0, 0, 0}},
      {"observer OnCount { count_threshold equals 3 }", 1, 10, 5, {0, 0, 1, 0, 0}},
      {"observer OnCount { count_threshold greater_than 3 }", 1, 10, 5, {0, 0, 0, 1, 1}},
      {"observer OnCount { count_threshold greater_than 3 }", 2, 10, 3, {0, 1, 2}},
      // Particles move up from y = 0 after their first frame.
      {"observer OnPosition { }", 1, 10, 4, {0, 0, 0, 0}},
      {"observer OnPosition { position_y greater_than 0 }", 1, 10, 4, {0, 1, 2, 3}},
      {"observer OnPosition { position_y less_than 0.15 }", 1, 10, 4, {1, 2, 2, 2}},
      // Quota 3 of visual particles reached after the third frame; the next
      // frame's particles see it. Default emitted quotas (50 and 10) count
      // without a restriction.
      {"visual_particle_quota 3\n emitted_emitter_quota 0\n emitted_technique_quota 0\n observer OnQuota { }", 1, 10, 5,
       {0, 0, 0, 3, 3}},
      {"visual_particle_quota 3\n observer OnQuota { }", 1, 10, 5, {0, 0, 0, 0, 0}},
      {"visual_particle_quota 3\n observer OnQuota { observe_particle_type visual_particle }", 1, 10, 5,
       {0, 0, 0, 3, 3}},
      // The emitted-emitter quota 0 is reached at once, but only emitter
      // particles are tested and there are none.
      {"visual_particle_quota 3\n emitted_emitter_quota 0\n observer OnQuota { observe_particle_type emitter_particle }",
       1, 10, 5, {0, 0, 0, 0, 0}},
      // Each particle lives three frames of 0.1 s.
      {"observer OnExpire { }", 1, 0.25f, 5, {0, 0, 1, 1, 1}},
      {"observer OnEmission { }", 2, 0.25f, 3, {2, 2, 2}},
      {"observer OnEventFlag { event_flag 3 }", 1, 0.25f, 4, {1, 1, 2, 2}},
      {"observer OnEventFlag { event_flag 4 }", 1, 0.25f, 4, {0, 0, 0, 0}},
      // Since the start: once per frame while empty, once per particle
      // otherwise (elapsed time 0, 0.1, 0.2, ... at the observers).
      {"observer OnTime { on_time greater_than 0.15\n since_start_system true }", 0, 10, 4, {0, 0, 1, 1}},
      {"observer OnTime { on_time greater_than 0.15\n since_start_system true }", 1, 10, 4, {0, 0, 3, 4}},
      {"observer OnTime { on_time greater_than 0.15 }", 1, 10, 4, {0, 0, 1, 2}},
      {"observer OnTime { on_time greater_than 0.15 }", 0, 10, 3, {0, 0, 0}},
      // Empty techniques never fire the particle observers.
      {"observer OnExpire { }", 0, 10, 3, {0, 0, 0}},
      {"observer OnEmission { }", 0, 10, 3, {0, 0, 0}},
      {"observer OnEventFlag { event_flag 7 }", 0, 10, 3, {0, 0, 0}},
      {"observer OnCollision { }", 2, 10, 3, {0, 0, 0}},
      // Speeds of 1 unit per second.
      {"observer OnVelocity { velocity_threshold greater_than 0.5 }", 1, 10, 2, {1, 2}},
      {"observer OnVelocity { velocity_threshold equals 1.005 }", 1, 10, 2, {1, 2}},
      {"observer OnVelocity { velocity_threshold less_than 1 }", 1, 10, 2, {0, 0}},
  };
  for (const Row& row : rows) {
    // Some scripts repeat with a different rate, so the trace includes the rate to tell the rows
    // apart.
    SCOPED_TRACE(row.script + std::string(" / ") + std::to_string(row.perFrame));
    PSParticleSystem3D* t = build(row.script);
    CountingHandler* handler = countFirstObserver(t);
    ASSERT_NE(handler, nullptr);
    emitter->perFrame = row.perFrame;
    emitter->timeToLive = row.timeToLive;
    emitter->direction = Vec3(0, 1, 0);
    EXPECT_EQ(run(t, handler, row.frames), row.fires);
    // Every firing reports the technique. A null particle is expected only when `OnTime` since
    // start has no particles and fires once per frame.
    for (size_t i = 0; i < handler->calls(); ++i) {
      EXPECT_EQ(handler->techniques[i], t);
      EXPECT_EQ(handler->particles[i] == nullptr, std::string(row.script).find("since_start") != std::string::npos &&
                                                      row.perFrame == 0);
    }
  }
}

// A restart resets the count to 1, so both runs fire only on the second particle.
TEST_F(ObserverTypes, CountStartsAgainAtOneAfterEachStart) {
  PSParticleSystem3D* t = build("observer OnCount { count_threshold equals 2 }");
  CountingHandler* handler = countFirstObserver(t);
  emitter->perFrame = 1;
  EXPECT_EQ(run(t, handler, 3), (std::vector<size_t>{0, 1, 0}));
  EXPECT_EQ(run(t, handler, 3), (std::vector<size_t>{0, 1, 0}));
}

// `OnClear` fires without a particle in the frame the technique empties. It needs particles to
// have existed first, so an idle technique never fires.
TEST_F(ObserverTypes, ClearFiresInTheFrameTheLastParticleExpiresAndOnlyAfterParticles) {
  PSParticleSystem3D* t = build("observer OnClear { }");
  CountingHandler* handler = countFirstObserver(t);
  // Nothing before the first particle exists.
  EXPECT_EQ(run(t, handler, 2), (std::vector<size_t>{0, 0}));

  // Two particles from frame 1, living three frames; again later.
  emitter->perFrame = 2;
  emitter->once = true;
  emitter->timeToLive = 0.25f;
  std::vector<size_t> fires = run(t, handler, 5);
  // Both particles are emitted together and expire together in the third frame, giving a single
  // firing.
  EXPECT_EQ(fires, (std::vector<size_t>{0, 0, 1, 0, 0}));
  EXPECT_EQ(handler->particles.back(), nullptr);
  // A second single particle is emitted with no restart and expires within three more updates,
  // firing once more.
  emitter->perFrame = 1;
  emitter->once = true;
  for (int frame = 0; frame < 3; ++frame) t->update(0.1f);
  EXPECT_EQ(handler->calls(), 2u);
}

// The observer must add the three quotas without 32-bit wrap. Calling `postUpdateObserver`
// directly updates the reached flag. Trace: a sum of 1 against 0 particles is not reached, while a
// sum of 0 is.
TEST_F(ObserverTypes, QuotaSumDoesNotWrap) {
  // 4294967295 + 0 + 1 wrapped to 0 in 32 bits, which an empty technique
  // "reached".
  PSParticleSystem3D* t = build("observer OnQuota { }");
  t->setParticleQuota(0xFFFFFFFFu);
  t->setEmittedEmitterQuota(0);
  t->setEmittedSystemQuota(1);
  auto* quota = dynamic_cast<PSOnQuotaObserver*>(t->getObservers().at(0));
  ASSERT_NE(quota, nullptr);
  quota->postUpdateObserver(0.1f);
  EXPECT_FALSE(quota->isQuotaReached());
  t->setParticleQuota(0);
  quota->postUpdateObserver(0.1f);
  EXPECT_FALSE(quota->isQuotaReached());
  t->setEmittedSystemQuota(0);
  quota->postUpdateObserver(0.1f);
  EXPECT_TRUE(quota->isQuotaReached());
}

// Both particles collide in frame 1 only, giving 2 firings there and none after, even though the
// flag was set once on each particle.
TEST_F(ObserverTypes, CollisionFiresOncePerCollision) {
  PSParticleSystem3D* t = build("observer OnCollision { }");
  CollidingAffector* collider = CollidingAffector::create();
  t->addAffector(collider);
  CountingHandler* handler = countFirstObserver(t);
  emitter->perFrame = 2;
  emitter->once = true;
  system->startParticleSystem();
  std::vector<size_t> fires;
  for (int frame = 0; frame < 4; ++frame) {
    collider->colliding = frame == 1;
    const size_t before = handler->calls();
    t->update(0.1f);
    fires.push_back(handler->calls() - before);
  }
  EXPECT_EQ(fires, (std::vector<size_t>{0, 2, 0, 0}));
}

// Three particles per frame still give at most one firing per frame, always with a null particle.
// Over 2000 frames the default threshold of 0.5 should give about 1000 firings; 900 to 1100 is
// accepted.
TEST_F(ObserverTypes, RandomFiresAboutHalfTheFramesWithoutAParticle) {
  PSParticleSystem3D* t = build("observer OnRandom { }");
  CountingHandler* handler = countFirstObserver(t);
  emitter->perFrame = 3;
  // Seeds the C library generator before the run.
  std::srand(7);
  const std::vector<size_t> fires = run(t, handler, 2000);
  size_t total = 0;
  for (size_t count : fires) {
    EXPECT_LE(count, 1u);
    total += count;
  }
  EXPECT_GT(total, 900u);
  EXPECT_LT(total, 1100u);
  for (PSParticle3D* particle : handler->particles) EXPECT_EQ(particle, nullptr);
}

// Feeds one prepared particle straight to `observe` with a given technique scale. `equals` for
// time and velocity allows 1 % of the larger value: 1.99 against 2 is 0.01 off, within 0.02, so it
// fires. 5.1 against 5 is 0.1 off, beyond 0.051, so it does not. Position thresholds are
// multiplied by the scale and compared exactly.
TEST_F(ObserverTypes, ConditionsOnOneParticle) {
  struct Row {
    const char* script;
    std::function<void(PSParticle3D&)> setUp;
    bool fires;
    Vec3 scale;
  };
  // Age is total lifetime minus time left, so `age(1.99f)` makes a particle 1.99 s old.
  const auto age = [](float seconds) {
    return [seconds](PSParticle3D& p) {
      p.totalTimeToLive = 5.0f;
      p.timeToLive = 5.0f - seconds;
    };
  };
  const auto at = [](Vec3 position) { return [position](PSParticle3D& p) { p.position = position; }; };
  // Unit initial velocity and unit scaled direction length leave the direction's length as the
  // speed.
  const auto speed = [](float value) {
    return [value](PSParticle3D& p) {
      p.direction = Vec3(0, 0, value);
      p.initialVelocity = 1.0f;
      p.initialScaledDirectionLength = 1.0f;
    };
  };
  // `OnEventFlag` fires when the particle's flags share any bit with `event_flag`: 5 & 4 is
  // nonzero and fires, 5 & 2 is zero and does not.
  const auto flags = [](uint32_t value) { return [value](PSParticle3D& p) { p.eventFlags = value; }; };
  const Vec3 one(1, 1, 1);
  const Row rows[] = {
      // Equals: within 1 % of the larger value.
      {"observer OnTime { on_time equals 2 }", age(1.99f), true, one},
      {"observer OnTime { on_time equals 2 }", age(1.97f), false, one},
      {"observer OnTime { on_time equals 2 }", age(2.02f), true, one},
      {"observer OnTime { on_time less_than 1 }", age(0.5f), true, one},
      {"observer OnTime { on_time greater_than 1 }", age(1.0f), false, one},
      // Position thresholds scale with the technique; equals is exact.
      {"observer OnPosition { position_x greater_than 1 }", at(Vec3(1.5f, 0, 0)), true, one},
      {"observer OnPosition { position_x greater_than 1 }", at(Vec3(1.5f, 0, 0)), false, Vec3(2, 1, 1)},
      {"observer OnPosition { position_z equals 2 }", at(Vec3(0, 0, 4)), true, Vec3(1, 1, 2)},
      {"observer OnPosition { position_z equals 2 }", at(Vec3(0, 0, 2.001f)), false, one},
      {"observer OnPosition { position_x less_than 0\n position_y less_than 0 }", at(Vec3(1, -1, 0)), true, one},
      {"observer OnPosition { position_x less_than 0\n position_y less_than 0 }", at(Vec3(1, 1, 0)), false, one},
      {"observer OnVelocity { velocity_threshold greater_than 5 }", speed(6), true, one},
      {"observer OnVelocity { velocity_threshold greater_than 5 }", speed(4), false, one},
      {"observer OnVelocity { velocity_threshold equals 5 }", speed(5.04f), true, one},
      {"observer OnVelocity { velocity_threshold equals 5 }", speed(5.1f), false, one},
      {"observer OnEventFlag { event_flag 5 }", flags(4), true, one},
      {"observer OnEventFlag { event_flag 5 }", flags(2), false, one},
      {"observer OnCollision { }", flags(5), true, one},
      {"observer OnEmission { }", flags(3), true, one},
      {"observer OnExpire { }", flags(6), false, one},
      {"observer OnCount { }", flags(2), false, one},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    PSObserver* observer = build(row.script)->getObservers().at(0);
    observer->notifyRescaled(row.scale);
    // A default-constructed particle, changed only by the row's setup.
    PSParticle3D particle;
    row.setUp(particle);
    EXPECT_EQ(observer->observe(&particle, 0.1f), row.fires);
  }
  // Conditions on a particle are false without one.
  for (const char* type : {"OnCollision", "OnEmission", "OnExpire", "OnEventFlag", "OnCount", "OnVelocity"}) {
    PSObserver* observer = build(std::string("observer ") + type + " { event_flag 7 }")->getObservers().at(0);
    EXPECT_FALSE(observer->observe(nullptr, 0.1f)) << type;
  }
  PSObserver* position = build("observer OnPosition { position_x less_than 5 }")->getObservers().at(0);
  EXPECT_FALSE(position->observe(nullptr, 0.1f));
  PSObserver* time = build("observer OnTime { on_time less_than 5 }")->getObservers().at(0);
  EXPECT_FALSE(time->observe(nullptr, 0.1f));
}

// The count, time, velocity and position thresholds take effect only with exactly two values.
// Within such a pair, the comparison and the number are read separately, so a bad part keeps its
// own default.
TEST_F(ObserverTypes, TwoValuePropertiesNeedTwoValues) {
  struct Row {
    const char* property;
    uint32_t compare;
    uint32_t threshold;
  };
  // Defaults: less than, 0.
  const Row counts[] = {
      {"count_threshold greater_than 4", CO_GREATER_THAN, 4},
      {"count_threshold equals 4", CO_EQUALS, 4},
      {"count_threshold unknown 5", CO_LESS_THAN, 5},
      // The comparison is taken before the count fails to read.
      {"count_threshold greater_than many", CO_GREATER_THAN, 0},
      {"count_threshold greater_than", CO_LESS_THAN, 0},
      {"count_threshold 4", CO_LESS_THAN, 0},
      {"count_threshold greater_than 4 5", CO_LESS_THAN, 0},
  };
  for (const Row& row : counts) {
    SCOPED_TRACE(row.property);
    auto* count = dynamic_cast<PSOnCountObserver*>(
        build(std::string("observer OnCount { ") + row.property + " }")->getObservers().at(0));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getCompare(), row.compare);
    EXPECT_EQ(count->getThreshold(), row.threshold);
  }

  // A single value is ignored and the default for `OnTime` stays greater-than, yet the property on
  // the next line is still read.
  auto* time = dynamic_cast<PSOnTimeObserver*>(
      build("observer OnTime { on_time less_than\n since_start_system true }")->getObservers().at(0));
  EXPECT_EQ(time->getCompare(), CO_GREATER_THAN);
  EXPECT_EQ(time->getThreshold(), 0.0f);
  EXPECT_TRUE(time->isSinceStartSystem());
  time = dynamic_cast<PSOnTimeObserver*>(build("observer OnTime { on_time less_than 2.5 }")->getObservers().at(0));
  EXPECT_EQ(time->getCompare(), CO_LESS_THAN);
  EXPECT_EQ(time->getThreshold(), 2.5f);

  auto* velocity = dynamic_cast<PSOnVelocityObserver*>(
      build("observer OnVelocity { velocity_threshold equals }")->getObservers().at(0));
  EXPECT_EQ(velocity->getCompare(), CO_LESS_THAN);
  velocity = dynamic_cast<PSOnVelocityObserver*>(
      build("observer OnVelocity { velocity_threshold equals 3 }")->getObservers().at(0));
  EXPECT_EQ(velocity->getCompare(), CO_EQUALS);
  EXPECT_EQ(velocity->getThreshold(), 3.0f);

  // x has one value and is ignored. y is set to equals 2. z has a non-numeric threshold and stays
  // off even though its comparison word is valid.
  auto* position = dynamic_cast<PSOnPositionObserver*>(
      build("observer OnPosition { position_x greater_than\n position_y equals 2\n position_z less_than z }")
          ->getObservers()
          .at(0));
  EXPECT_FALSE(position->isComparePositionX());
  EXPECT_EQ(position->getComparePositionX(), CO_LESS_THAN);
  EXPECT_TRUE(position->isComparePositionY());
  EXPECT_EQ(position->getComparePositionY(), CO_EQUALS);
  EXPECT_EQ(position->getPositionThreshold(), Vec3(0, 2, 0));
  EXPECT_FALSE(position->isComparePositionZ());

  auto* random =
      dynamic_cast<PSOnRandomObserver*>(build("observer OnRandom { random_threshold 0.25 }")->getObservers().at(0));
  EXPECT_EQ(random->getThreshold(), 0.25f);
  // A non-numeric random threshold keeps the default of 0.5.
  random = dynamic_cast<PSOnRandomObserver*>(build("observer OnRandom { random_threshold x }")->getObservers().at(0));
  EXPECT_EQ(random->getThreshold(), 0.5f);
  // `event_flag` takes one value, so two leave the default 0.
  auto* flag = dynamic_cast<PSOnEventFlagObserver*>(
      build("observer OnEventFlag { event_flag 1 2 }")->getObservers().at(0));
  EXPECT_EQ(flag->getEventFlag(), 0u);
}

}  // namespace
}  // namespace kite
