/*
 * Tests the point emitter's behaviour: how many particles it requests per update, the enabled
 * state each start restores, the spread of directions, colour and texture ranges, particle sizes
 * taken from the emitter or its technique, and cloning. The fixture seeds both std::rand and
 * RandomHelper's engine with 7, so the random draws repeat from run to run. It creates an
 * autoreleased emitter and clears the current autorelease pool when it is torn down. Attributes
 * are made with fixed() and handed to the emitters; the tests never release them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/RandomHelper.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSPointEmitter.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

PSDynamicAttribute* fixed(float value) {
  // The new attribute is passed straight to an emitter setter, and the test keeps no other pointer
  // to it.
  auto* attribute = new PSDynamicAttributeFixed();
  attribute->setValue(value);
  return attribute;
}

float degreesBetween(const Vec3& a, const Vec3& b) {
  const float c = a.getNormalized().dot(b.getNormalized());
  // Rounding can push the dot product of two normalized vectors slightly past ±1, where acos would
  // return NaN, so it is clamped first. 57.29578 converts radians to degrees.
  return std::acos(std::max(-1.0f, std::min(1.0f, c))) * 57.29578f;
}

struct EmitterFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  EmitterFixture() {
    // Both random sources are seeded, so draws repeat whichever one the emitter uses.
    std::srand(7);
    RandomHelper::getEngine().seed(7);
    emitter = PSPointEmitter::create();
  }
  // The pool is cleared in the destructor body, which runs before members such as directorEnder
  // are destroyed.
  ~EmitterFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  PSPointEmitter* emitter;
  PSParticle3D particle;
};

// A step of 0 restarts the emitter; any other step is one update.
struct CountCase {
  std::string name;
  std::function<void(PSEmitter*)> configure;
  std::vector<float> steps;
  // Holds one entry for each step other than 0, in the order the steps run.
  std::vector<unsigned int> counts;
  bool doneAtEnd;
};

TEST_F(EmitterFixture, EmissionCountsFollowRateBurstDurationAndRepeatDelay) {
  const std::vector<CountCase> cases = {
      {"rate 5 carries its fraction", [](PSEmitter* e) { e->setDynEmissionRate(fixed(5.0f)); },
       {0.25f, 0.25f, 0.25f, 0.25f}, {1, 1, 1, 2}, false},
      {"a burst happens once per start",
       [](PSEmitter* e) {
         e->setDynEmissionRate(fixed(7.9f));
         e->setForceEmission(true);
       },
       {0.5f, 0.5f, 0.0f, 0.5f, 0.5f}, {7, 0, 7, 0}, false},
      {"duration 1, repeat delay 2",
       [](PSEmitter* e) {
         e->setDynDuration(fixed(1.0f));
         e->setDynRepeatDelay(fixed(2.0f));
       },
       {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {5, 5, 0, 0, 0, 0, 5}, false},
      {"a duration without a repeat delay ends for good", [](PSEmitter* e) { e->setDynDuration(fixed(1.0f)); },
       {0.5f, 0.5f, 0.5f, 5.0f}, {5, 5, 0, 0}, true},
      {"a negative rate emits nothing and leaves no debt",
       [](PSEmitter* e) { e->setDynEmissionRate(fixed(-50.0f)); }, {0.5f, 0.5f, 0.0f}, {0, 0}, false},
      {"a negative burst emits nothing",
       [](PSEmitter* e) {
         e->setDynEmissionRate(fixed(-3.0f));
         e->setForceEmission(true);
       },
       {0.5f}, {0}, false},
      {"a burst beyond the count's range is cut to it",
       [](PSEmitter* e) {
         e->setDynEmissionRate(fixed(1e30f));
         e->setForceEmission(true);
       },
       {0.5f}, {4294967295u}, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh emitter, so fractions and timers carried over from one case cannot
    // affect another.
    PSPointEmitter* e = PSPointEmitter::create();
    c.configure(e);
    // The emitter is started before the first update, as a running system would do.
    e->notifyStart();
    std::vector<unsigned int> counts;
    for (float step : c.steps) {
      if (step == 0.0f) {
        e->notifyStart();
      } else {
        counts.push_back(e->calculateRequestedParticles(step));
      }
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(e->isEmitterDone(), c.doneAtEnd);
  }
  // After a negative rate turns positive, counting starts from nothing.
  emitter->setDynEmissionRate(fixed(-10.0f));
  // This second of negative rate must leave no negative remainder. Otherwise the following 5 ×
  // 0.25 = 1.25 would not come out as 1.
  emitter->calculateRequestedParticles(1.0f);
  emitter->setDynEmissionRate(fixed(5.0f));
  EXPECT_EQ(emitter->calculateRequestedParticles(0.25f), 1u);
}

TEST_F(EmitterFixture, TheFirstEnabledStateIsTheOneEveryStartRestores) {
  emitter->setDynEmissionRate(fixed(4.0f));
  emitter->setEnabled(false);
  // The first setEnabled(false) is what notifyStart restores. Re-enabling afterwards does not
  // change it, so the started emitter is disabled and requests nothing.
  emitter->setEnabled(true);
  emitter->notifyStart();
  EXPECT_FALSE(emitter->isEnabled());
  EXPECT_EQ(emitter->calculateRequestedParticles(1.0f), 0u);
}

TEST_F(EmitterFixture, SpreadAngleBoundsTheDeviationFromTheDirection) {
  emitter->setParticleDirection(Vec3(0.0f, 0.0f, 5.0f));
  // The direction is stored normalized, while the original vector is kept as given.
  EXPECT_EQ(emitter->getParticleDirection(), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(emitter->getOriginalParticleDirection(), Vec3(0.0f, 0.0f, 5.0f));
  EXPECT_NEAR(emitter->getUpVector().dot(emitter->getParticleDirection()), 0.0f, 1e-6f);
  emitter->setDynVelocity(fixed(2.0f));

  emitter->setDynAngle(fixed(0.0f));
  for (int i = 0; i < 20; ++i) {
    emitter->initParticleForEmission(&particle);
    // With a spread of 0, the direction is the unit direction scaled by velocity 2, every time.
    EXPECT_EQ(particle.direction, Vec3(0.0f, 0.0f, 2.0f));
  }
  EXPECT_EQ(particle.initialDirection, Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(particle.initialVelocity, 2.0f);
  EXPECT_EQ(particle.parentEmitter, emitter);

  emitter->setDynAngle(fixed(90.0f));
  float widest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    emitter->initParticleForEmission(&particle);
    const float angle = degreesBetween(particle.direction, Vec3(0.0f, 0.0f, 1.0f));
    // The deviation never passes the 90° spread (allowing for float rounding), and the length
    // stays at the velocity.
    EXPECT_LE(angle, 90.01f);
    EXPECT_NEAR(particle.direction.length(), 2.0f, 1e-4f);
    widest = std::max(widest, angle);
  }
  // Over 300 seeded draws, some direction lies beyond 80°, so the spread is actually used and not
  // just capped.
  EXPECT_GT(widest, 80.0f);

  EXPECT_EQ(PSEmitter::perpendicular(Vec3(1.0f, 0.0f, 0.0f)), Vec3(0.0f, 0.0f, 1.0f));
  // A deviation angle of 0 returns the input unchanged, whatever up vector is passed.
  EXPECT_EQ(PSEmitter::randomDeviant(Vec3(1.0f, 2.0f, 3.0f), 0.0f, Vec3()), Vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(EmitterFixture, RangesDrawWithinTheirEnds) {
  emitter->setParticleTextureCoordsRangeStart(2);
  emitter->setParticleTextureCoordsRangeEnd(4);
  emitter->setParticleColorRangeStart(Vec4(1.0f, 0.2f, 0.5f, 1.0f));
  emitter->setParticleColorRangeEnd(Vec4(0.0f, 0.8f, 0.5f, 0.0f));
  std::set<int> indices;
  for (int i = 0; i < 300; ++i) {
    emitter->initParticleForEmission(&particle);
    indices.insert(particle.textureCoordsCurrent);
    EXPECT_GE(particle.color.x, 0.0f);
    EXPECT_LE(particle.color.x, 1.0f);
    EXPECT_GE(particle.color.y, 0.2f);
    EXPECT_LE(particle.color.y, 0.8f);
    // Each colour channel is drawn between its two ends, whichever is larger; x runs from 1 down
    // to 0. Where both ends are 0.5, the result is exactly 0.5.
    EXPECT_EQ(particle.color.z, 0.5f);
    EXPECT_EQ(particle.initialColor, particle.color);
  }
  // The texture index range is inclusive at both ends, and 300 draws reach every index.
  EXPECT_EQ(indices, (std::set<int>{2, 3, 4}));
}

TEST_F(EmitterFixture, DimensionsComeFromTheEmitterOrTheTechnique) {
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  technique->setDefaultWidth(6.0f);
  technique->addEmitter(emitter);
  emitter->notifyRescaled(Vec3(2.0f, 1.0f, 1.0f));
  emitter->initParticleForEmission(&particle);
  // The width is the technique's default of 6 times the emitter's x scale of 2. The emitter sets
  // no size, so ownDimensions stays false.
  EXPECT_EQ(particle.width, 12.0f);
  EXPECT_EQ(particle.height, 50.0f);
  EXPECT_FALSE(particle.ownDimensions);

  // A size of 0 keeps the particle's size but marks it as its own.
  emitter->setDynParticleAllDimensions(fixed(0.0f));
  emitter->initParticleForEmission(&particle);
  EXPECT_EQ(particle.width, 12.0f);
  EXPECT_TRUE(particle.ownDimensions);

  PSPointEmitter* sized = PSPointEmitter::create();
  technique->addEmitter(sized);
  sized->setDynParticleHeight(fixed(3.0f));
  sized->initParticleForEmission(&particle);
  // The sized emitter sets only the height, so the reused particle keeps the width of 12 it
  // already held.
  EXPECT_EQ(particle.width, 12.0f);
  EXPECT_EQ(particle.height, 3.0f);
}

TEST_F(EmitterFixture, CopiesOwnClonesOfTheAttributes) {
  auto* random = new PSDynamicAttributeRandom();
  random->setMin(3.0f);
  random->setMax(3.0f);
  emitter->setDynEmissionRate(random);
  emitter->setDynDuration(fixed(2.0f));
  emitter->setForceEmission(true);
  emitter->setName("e");
  emitter->setParticleColor(Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  auto* copy = static_cast<PSPointEmitter*>(emitter->clone());
  ASSERT_NE(copy, nullptr);
  // The clone holds its own copy of the attribute, not the source's pointer, though of the same
  // kind.
  EXPECT_NE(copy->getDynEmissionRate(), emitter->getDynEmissionRate());
  EXPECT_EQ(copy->getDynEmissionRate()->getType(), DAT_RANDOM);
  EXPECT_EQ(copy->getDynDuration()->getValue(), 2.0f);
  EXPECT_EQ(copy->getName(), "e");
  EXPECT_EQ(copy->getParticleColor(), Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(copy->isForceEmission());
  // Replacing the source's attribute leaves the copy's working.
  emitter->setDynEmissionRate(fixed(1.0f));
  copy->notifyStart();
  // After the source's attribute is replaced, the copy still uses its cloned random rate of 3 (min
  // equals max). With force emission, one 0.1 s update yields 3.
  EXPECT_EQ(copy->calculateRequestedParticles(0.1f), 3u);
}

}  // namespace
}  // namespace kite
