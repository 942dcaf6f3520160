/*
 * Drives the force affectors directly on a lone PSParticle3D, calling the pre-update hook and then
 * processParticle for each frame. It checks the resulting direction, position and orientation
 * against hand-computed values. Further tests check that copying keeps force settings and gives
 * each copy its own dynamic attributes. Others check that each affector's script keywords and
 * their aliases reach the right setters. ForceFixture clears the autorelease pool after each test,
 * so the affectors and techniques created there are freed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/RandomHelper.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSGravityAffector.h"
#include "particle3d/script/PSJetAffector.h"
#include "particle3d/script/PSLinearForceAffector.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSSineForceAffector.h"
#include "particle3d/script/PSTranslateManager.h"
#include "particle3d/script/PSVortexAffector.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {


// Compares component by component, so a failure names the axis and the case label.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct ForceFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  ~ForceFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
  // `frames` frames of `dt` over one particle: pre-update, then the particle.
  static void run(PSAffector* affector, PSParticle3D* particle, int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
      affector->preUpdateAffector(dt);
      affector->processParticle(particle, dt, i == 0);
    }
  }
};

TEST_F(ForceFixture, LinearForceAddsScaledOrAverages) {
  struct Case {
    std::string what;
    uint32_t application;
    uint32_t specialisation;
    float dt;
    Vec3 expected;
  };
  // Add: three frames of (0, -10, 0) × 0.1 give y = -3. Average: (10, 0) → (5, -5) → (2.5, -7.5) →
  // (1.25, -8.75), so the step length does not matter. The rising specialisation leaves this fresh
  // particle's direction unchanged.
  const std::vector<Case> cases = {
      {"add", PSBaseForceAffector::FA_ADD, PSAffector::AFSP_DEFAULT, 0.1f, Vec3(10.0f, -3.0f, 0.0f)},
      {"new particle, rising specialisation", PSBaseForceAffector::FA_ADD, PSAffector::AFSP_TTL_INCREASE, 0.1f,
       Vec3(10.0f, 0.0f, 0.0f)},
      // (d + f) / 2 each frame, whatever the step.
      {"average", PSBaseForceAffector::FA_AVERAGE, PSAffector::AFSP_DEFAULT, 0.1f, Vec3(1.25f, -8.75f, 0.0f)},
      {"average, long step", PSBaseForceAffector::FA_AVERAGE, PSAffector::AFSP_DEFAULT, 5.0f,
       Vec3(1.25f, -8.75f, 0.0f)},
  };
  for (const Case& c : cases) {
    PSLinearForceAffector* force = PSLinearForceAffector::create();
    force->setForceVector(Vec3(0.0f, -10.0f, 0.0f));
    force->setForceApplication(c.application);
    force->setAffectSpecialisation(c.specialisation);
    PSParticle3D particle;
    particle.direction = Vec3(10.0f, 0.0f, 0.0f);
    run(force, &particle, 3, c.dt);
    expectNear(particle.direction, c.expected, c.what);
  }
}

TEST_F(ForceFixture, SineForceFollowsItsAngleAndDrawsFrequenciesPerPeriod) {
  PSSineForceAffector* steady = PSSineForceAffector::create();
  steady->setForceVector(Vec3(0.0f, 2.0f, 0.0f));
  steady->setFrequencyMin(3.0f);
  steady->setFrequencyMax(3.0f);
  PSParticle3D particle;
  run(steady, &particle, 1, 0.5f);
  // The first frame runs past a full turn from 361, then starts again at 0.
  EXPECT_FLOAT_EQ(particle.direction.y, 2.0f * 0.5f * static_cast<float>(std::sin(362.5)));
  EXPECT_EQ(steady->getAngle(), 0.0f);
  run(steady, &particle, 40, 0.25f);
  // With minimum and maximum equal, every new period draws the same frequency.
  EXPECT_EQ(steady->getFrequency(), 3.0f);

  PSSineForceAffector* varying = PSSineForceAffector::create();
  varying->setFrequencyMax(4.0f);
  varying->setFrequencyMin(2.0f);
  // Setting the maximum also sets the current frequency, so it reads 4 before any draw.
  EXPECT_EQ(varying->getFrequency(), 4.0f);
  // Seeded so the draws repeat. A frequency is recorded on each frame that leaves the angle at 0,
  // which is when a new period starts.
  RandomHelper::getEngine().seed(7);
  std::vector<float> drawn;
  for (int i = 0; i < 60; ++i) {
    varying->preUpdateAffector(0.5f);
    if (varying->getAngle() == 0.0f) drawn.push_back(varying->getFrequency());
  }
  ASSERT_GE(drawn.size(), 3u);
  for (float frequency : drawn) {
    EXPECT_GE(frequency, 2.0f);
    EXPECT_LE(frequency, 4.0f);
  }
  EXPECT_NE(drawn[0], drawn[1]);
}

TEST_F(ForceFixture, GravityPullsAlongTheUnnormalisedVector) {
  struct Case {
    std::string what;
    Vec3 position;
    float particleMass;
    float affectorMass;
    float scaleVelocity;
    Vec3 expected;
  };
  const std::vector<Case> cases = {
      {"distance 2", Vec3(2.0f, 0.0f, 0.0f), 1.0f, 1.0f, 1.0f, Vec3(-0.05f, 0.0f, 0.0f)},
      {"both masses and the technique's velocity scale", Vec3(2.0f, 0.0f, 0.0f), 2.0f, 3.0f, 0.5f,
       Vec3(-0.15f, 0.0f, 0.0f)},
      {"on the affector", Vec3(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 1.0f, Vec3()},
  };
  // Both masses and the velocity scale multiply the pull: 0.05 × 2 × 3 × 0.5 = 0.15. A particle
  // sitting on the affector gets no change.
  for (const Case& c : cases) {
    PSParticleSystem3D* technique = PSParticleSystem3D::create();
    technique->setScaleVelocity(c.scaleVelocity);
    PSGravityAffector* gravity = PSGravityAffector::create();
    // Added to the technique so that the technique's velocity scale applies.
    technique->addAffector(gravity);
    gravity->setMass(c.affectorMass);
    PSParticle3D particle;
    particle.position = c.position;
    particle.mass = c.particleMass;
    run(gravity, &particle, 1, 0.1f);
    expectNear(particle.direction, c.expected, c.what);
  }
}

TEST_F(ForceFixture, JetAcceleratesAlongTheMotion) {
  PSJetAffector* jet = PSJetAffector::create();
  PSParticle3D particle;
  particle.direction = Vec3(2.0f, 0.0f, 0.0f);
  // The results match an acceleration of 1 adding direction × step: (2, 0, 0) + (2, 0, 0) × 0.5 =
  // (3, 0, 0). At rest the emission direction is used instead: (0, 4, 0) × 0.5 = (0, 2, 0).
  run(jet, &particle, 1, 0.5f);
  expectNear(particle.direction, Vec3(3.0f, 0.0f, 0.0f), "moving");
  // At rest: along the emission direction.
  particle.direction = Vec3();
  particle.initialDirection = Vec3(0.0f, 4.0f, 0.0f);
  run(jet, &particle, 1, 0.5f);
  expectNear(particle.direction, Vec3(0.0f, 2.0f, 0.0f), "at rest");
}

TEST_F(ForceFixture, VortexTurnsUnfrozenParticlesAboutTheAffector) {
  PSVortexAffector* vortex = PSVortexAffector::create();
  vortex->setRotationVector(Vec3(0.0f, 0.0f, 1.0f));
  vortex->setRotationSpeed(new PSDynamicAttributeFixed(static_cast<float>(M_PI) / 2.0f));
  vortex->setPosition(Vec3(5.0f, 0.0f, 0.0f));
  PSParticle3D particle;
  particle.position = Vec3(6.0f, 0.0f, 0.0f);
  particle.direction = Vec3(2.0f, 0.0f, 0.0f);
  // Ten steps of 0.1 s at π/2 per second make a quarter turn about z through the affector at (5,
  // 0, 0). The offset (1, 0, 0) becomes (0, 1, 0), and the direction (2, 0, 0) becomes (0, 2, 0).
  run(vortex, &particle, 10, 0.1f);
  expectNear(particle.position, Vec3(5.0f, 1.0f, 0.0f), "position", 1e-4f);
  expectNear(particle.direction, Vec3(0.0f, 2.0f, 0.0f), "direction", 1e-4f);
  const Quaternion quarter(Vec3(0.0f, 0.0f, 1.0f), static_cast<float>(M_PI) / 2.0f);
  EXPECT_NEAR(particle.orientation.z, quarter.z, 1e-4f);
  EXPECT_NEAR(particle.orientation.w, quarter.w, 1e-4f);

  PSParticle3D frozen;
  frozen.frozen = true;
  frozen.position = Vec3(6.0f, 0.0f, 0.0f);
  frozen.direction = Vec3(2.0f, 0.0f, 0.0f);
  // A frozen particle keeps both its position and its direction.
  run(vortex, &frozen, 3, 0.1f);
  EXPECT_EQ(frozen.position, Vec3(6.0f, 0.0f, 0.0f));
  EXPECT_EQ(frozen.direction, Vec3(2.0f, 0.0f, 0.0f));
}

TEST_F(ForceFixture, CopiesKeepForceSettingsAndOwnTheirAttributes) {
  PSSineForceAffector* sine = PSSineForceAffector::create();
  sine->setForceVector(Vec3(1.0f, 2.0f, 3.0f));
  sine->setForceApplication(PSBaseForceAffector::FA_AVERAGE);
  sine->setFrequencyMax(6.0f);
  sine->setFrequencyMin(2.0f);
  PSSineForceAffector* sineCopy = PSSineForceAffector::create();
  sine->copyAttributesTo(sineCopy);
  EXPECT_EQ(sineCopy->getForceVector(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(sineCopy->getForceApplication(), uint32_t(PSBaseForceAffector::FA_AVERAGE));
  EXPECT_EQ(sineCopy->getFrequencyMin(), 2.0f);
  EXPECT_EQ(sineCopy->getFrequencyMax(), 6.0f);
  // The copy's frequency is 6, the maximum, matching the source.
  EXPECT_EQ(sineCopy->getFrequency(), 6.0f);

  PSJetAffector* jet = PSJetAffector::create();
  jet->setDynAcceleration(new PSDynamicAttributeFixed(3.0f));
  PSJetAffector* jetCopy = PSJetAffector::create();
  jet->copyAttributesTo(jetCopy);
  // Different pointers with the same value: the copy holds its own attribute instead of sharing
  // the source's.
  EXPECT_NE(jetCopy->getDynAcceleration(), jet->getDynAcceleration());
  EXPECT_EQ(jetCopy->getDynAcceleration()->getValue(), 3.0f);

  PSVortexAffector* vortex = PSVortexAffector::create();
  vortex->setRotationVector(Vec3(0.0f, 1.0f, 0.0f));
  vortex->setRotationSpeed(new PSDynamicAttributeFixed(2.0f));
  PSVortexAffector* vortexCopy = PSVortexAffector::create();
  vortex->copyAttributesTo(vortexCopy);
  EXPECT_EQ(vortexCopy->getRotationVector(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_NE(vortexCopy->getRotationSpeed(), vortex->getRotationSpeed());
  EXPECT_EQ(vortexCopy->getRotationSpeed()->getValue(), 2.0f);
}

using ForceTranslationFixture = affector_test::AffectorScriptFixture;

TEST_F(ForceTranslationFixture, EachForceTakesItsKeywords) {
  auto* linear = affectorOf<PSLinearForceAffector>(
      "affector LinearForce { force_vector 0 -10 0\n force_application average\n force_aff_application sideways\n"
      " min_frequency 3 }");
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->getForceVector(), Vec3(0.0f, -10.0f, 0.0f));
  // The application reads average even though the later alias carries an unknown word.
  EXPECT_EQ(linear->getForceApplication(), uint32_t(PSBaseForceAffector::FA_AVERAGE));

  // The maximum's setter also sets the frequency, so the order counts.
  auto* sine = affectorOf<PSSineForceAffector>(
      "affector SineForce { min_frequency 5\n sinef_aff_frequency_max 1\n force_aff_vector 1 2 3 }");
  ASSERT_NE(sine, nullptr);
  EXPECT_EQ(sine->getFrequency(), 1.0f);
  EXPECT_EQ(sine->getFrequencyMin(), 5.0f);
  EXPECT_EQ(sine->getForceVector(), Vec3(1.0f, 2.0f, 3.0f));
  // Maximum first, then minimum: the frequency ends at 5, the later minimum.
  sine = affectorOf<PSSineForceAffector>("affector SineForce { max_frequency 1\n sinef_aff_frequency_min 5 }");
  ASSERT_NE(sine, nullptr);
  EXPECT_EQ(sine->getFrequency(), 5.0f);

  auto* gravity = affectorOf<PSGravityAffector>("affector Gravity G1 { gravity 9\n mass_affector 2 }");
  ASSERT_NE(gravity, nullptr);
  // The word after the type becomes the affector's name.
  EXPECT_EQ(gravity->getName(), "G1");
  EXPECT_EQ(gravity->getGravity(), 9.0f);
  EXPECT_EQ(gravity->getMass(), 2.0f);

  auto* jet = affectorOf<PSJetAffector>("affector Jet { jet_aff_accel 4 }");
  ASSERT_NE(jet, nullptr);
  EXPECT_EQ(jet->getDynAcceleration()->getValue(), 4.0f);
  // A random range from 2 to 2 reads 2 whatever is drawn.
  jet = affectorOf<PSJetAffector>("affector Jet { acceleration dyn_random { min 2\n max 2 } }");
  ASSERT_NE(jet, nullptr);
  EXPECT_EQ(jet->getDynAcceleration()->getType(), DAT_RANDOM);
  EXPECT_EQ(jet->getDynAcceleration()->getValue(), 2.0f);

  auto* vortex = affectorOf<PSVortexAffector>("affector Vortex { rotation_axis 0 1 0\n vortex_aff_speed 3 }");
  ASSERT_NE(vortex, nullptr);
  EXPECT_EQ(vortex->getRotationVector(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(vortex->getRotationSpeed()->getValue(), 3.0f);
  // Giving only two numbers for the vector leaves it at zero. An oscillation with amplitude 0
  // reads its base of 6.
  vortex = affectorOf<PSVortexAffector>(
      "affector Vortex { vortex_aff_vector 1 0\n rotation_speed dyn_oscillate { oscillate_base 6\n"
      " oscillate_amplitude 0 } }");
  ASSERT_NE(vortex, nullptr);
  EXPECT_EQ(vortex->getRotationVector(), Vec3());
  EXPECT_EQ(vortex->getRotationSpeed()->getType(), DAT_OSCILLATE);
  EXPECT_EQ(vortex->getRotationSpeed()->getValue(), 6.0f);
}

}  // namespace
}  // namespace kite
