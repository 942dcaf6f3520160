/*
 * Checks the 3D force field from the noise up: PSNoise3D values and octave sums, then
 * PSForceFieldAffector, which samples a noise gradient inside a box and adds it to particle
 * directions. It also covers the affector's movement swing and the calculation factory that
 * PSForceField owns. The fixture builds a prepared unit-cube field and runs one resting particle
 * through preUpdateAffector and then processParticle, reading back the change of direction. The
 * setter tests rely on prepare() building the field from stored settings, and on
 * setSuppressGeneration stopping setters from rebuilding it. The script test compiles an affector
 * block and reads back what each keyword stored before any preparation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSForceField.h"
#include "particle3d/script/PSForceFieldAffector.h"
#include "particle3d/script/PSNoise3D.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSRealTimeForceFieldCalculationFactory.h"

namespace kite {
namespace ps_force_field_test {

TEST(PSNoise3DTest, OctavesOfAbsoluteImprovedNoise) {
  PSNoise3D noise;
  // Octaves 2, frequency 1, amplitude 1, persistence 3: the affector defaults named in the
  // unit-field test, so those expected gradients come from this same noise.
  noise.initialise(2, 1.0, 1.0, 3.0);
  // Lattice points have no noise.
  for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-5, 7, 300), Vec3(255, 256, -257)})
    EXPECT_EQ(noise.absoluteNoise(p.x, p.y, p.z), 0.0) << p.x << " " << p.y << " " << p.z;
  // Values of the reference improved noise, made positive.
  EXPECT_NEAR(noise.absoluteNoise(3.14, 42.0, 7.0), 0.13691995878400012, 1e-15);
  // Every reference value is non-negative, and points on the integer lattice give exactly zero, so
  // a one-octave sum can only grow from there.
  EXPECT_NEAR(noise.absoluteNoise(0.25, 0.75, 0.1), 0.07111435217285156, 1e-15);
  EXPECT_NEAR(noise.absoluteNoise(-1.3, 2.7, 0.45), 0.14759828162212468, 1e-15);
  // Amplitude 1, persistence 3, two octaves: I(p) + 3 I(2p).
  EXPECT_NEAR(noise.noise(0.25, 0.75, 0.1), 0.7646423521728515, 1e-15);
  // Worked through: 0.7646 − 0.0711 = 0.6935, and dividing by the persistence of 3 gives the
  // second octave, I(0.5, 1.5, 0.2) ≈ 0.2312.
  EXPECT_NEAR(noise.noise(0.25, 0.75, 0.1),
              noise.absoluteNoise(0.25, 0.75, 0.1) + 3.0 * noise.absoluteNoise(0.5, 1.5, 0.2), 1e-15);
  EXPECT_NEAR(noise.noise(-1.3, 2.7, 0.45), 0.8921199159416902, 1e-15);

  // With zero octaves the sum has no terms, so the result is exactly 0 and not merely small.
  noise.initialise(0, 1.0, 1.0, 3.0);
  EXPECT_EQ(noise.noise(0.25, 0.75, 0.1), 0.0);

  // Coordinates beyond the integer range wrap instead of overflowing;
  // those that are not numbers give nothing.
  noise.initialise(20, 1e30, 1.0, 1.0);
  // Twenty octaves at frequency 1e30 push the sampled coordinate far past any integer, yet the
  // result stays a number and is not negative.
  EXPECT_GE(noise.noise(0.3, 0.3, 0.3), 0.0);
  // NaN and infinite inputs are compared exactly against 0.0.
  EXPECT_EQ(noise.absoluteNoise(std::nan(""), 0.5, 0.5), 0.0);
  EXPECT_EQ(noise.absoluteNoise(0.5, HUGE_VAL, 0.5), 0.0);
}

struct ForceFieldFixture : ::testing::Test {
  // Objects made by create() in a test are queued in the current autorelease pool, and clearing it
  // here releases them before the next test.
  ~ForceFieldFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  // A field over the unit cube (affector at its centre), force = gradient.
  static PSForceFieldAffector* unitField() {
    PSForceFieldAffector* field = PSForceFieldAffector::create();
    field->setPosition(Vec3(0.5f, 0.5f, 0.5f));
    field->setWorldSize(Vec3(1.0f, 1.0f, 1.0f));
    field->setDelta(0.1f);
    field->setScaleForce(1.0f);
    // prepare() runs last, after every setter, because it builds the field from the stored
    // settings.
    field->prepare();
    return field;
  }
  // The change of direction of a resting particle at `position` in one
  // frame of 1 s.
  static Vec3 push(PSForceFieldAffector* field, const Vec3& position) {
    PSParticle3D particle;
    particle.position = position;
    // Each push is a full one-second frame: pre-update first, then the particle flagged as the
    // first of its pass.
    field->preUpdateAffector(1.0f);
    field->processParticle(&particle, 1.0f, true);
    // A new particle's direction starts at zero, so the value returned is the force alone at scale
    // 1.
    return particle.direction;
  }
  static void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
  }
};

TEST_F(ForceFieldFixture, ForceIsTheNoiseGradientInsideTheBoxOnly) {
  PSForceFieldAffector* field = unitField();
  // N(m + delta) - N(m - delta) per axis, N with the default octaves 2,
  // frequency 1, amplitude 1 and persistence 3.
  expectNear(push(field, Vec3(0.3f, 0.6f, 0.2f)), Vec3(-0.4639151096f, 0.2132706344f, -0.1785781235f), "inside");
  expectNear(push(field, Vec3(0.62f, 0.38f, 0.27f)), Vec3(0.4648919106f, -0.0156697351f, 0.1515891999f), "inside");
  // A particle outside gets nothing, also right after one inside.
  EXPECT_NE(push(field, Vec3(0.3f, 0.6f, 0.2f)), Vec3());
  EXPECT_EQ(push(field, Vec3(1.2f, 0.5f, 0.5f)), Vec3());
  EXPECT_EQ(push(field, Vec3(0.5f, -0.01f, 0.5f)), Vec3());
  // The bounds are inside.
  EXPECT_NE(push(field, Vec3(1.0f, 0.3f, 0.3f)), Vec3());

  // Defaults: a 500-unit box about the affector's position at preparation.
  PSForceFieldAffector* plain = PSForceFieldAffector::create();
  // The box is fixed at prepare(), around the origin; the later move to x = 1000 does not shift
  // it, so a particle at the default origin still sits at its centre.
  plain->prepare();
  plain->setPosition(Vec3(1000.0f, 0.0f, 0.0f));
  PSParticle3D particle;
  plain->processParticle(&particle, 0.01f, true);
  // (-0.25, 0.125, 0) at the centre, times 400 x 0.01.
  expectNear(particle.direction, Vec3(-1.0f, 0.5f, 0.0f), "centre");
  // The default box is 500 wide, so its half-width is 250; each of these points lies just past a
  // face on one axis.
  for (const Vec3& far : {Vec3(250.5f, 0, 0), Vec3(0, -250.5f, 0), Vec3(0, 0, 251)})
    expectNear(push(plain, far), Vec3(), "outside");
}

// Each ignore flag clears its axis whatever the sign of the force, as cases a (x negative) and b
// (x positive) show.
TEST_F(ForceFieldFixture, IgnoreFlagsDropTheirComponentWhateverItsSign) {
  struct Case {
    std::string what;
    bool x, y, z;
    Vec3 position;
    Vec3 expected;
  };
  const Vec3 a(0.3f, 0.6f, 0.2f);     // force (-0.46, 0.21, -0.18)
  const Vec3 b(0.62f, 0.38f, 0.27f);  // force (0.46, -0.016, 0.15)
  const std::vector<Case> cases = {
      {"negative x", true, false, false, a, Vec3(0.0f, 0.2132706344f, -0.1785781235f)},
      {"positive x", true, false, false, b, Vec3(0.0f, -0.0156697351f, 0.1515891999f)},
      {"positive y", false, true, false, a, Vec3(-0.4639151096f, 0.0f, -0.1785781235f)},
      {"negative y", false, true, false, b, Vec3(0.4648919106f, 0.0f, 0.1515891999f)},
      {"all", true, true, true, a, Vec3()},
  };
  for (const Case& c : cases) {
    // A fresh field for each case keeps flags from one case out of the next.
    PSForceFieldAffector* field = unitField();
    field->setIgnoreNegativeX(c.x);
    field->setIgnoreNegativeY(c.y);
    field->setIgnoreNegativeZ(c.z);
    expectNear(push(field, c.position), c.expected, c.what);
  }
}

TEST_F(ForceFieldFixture, FieldSwingsAlongItsMovement) {
  PSForceFieldAffector* field = PSForceFieldAffector::create();
  field->setMovement(Vec3(500.0f, 0.0f, 0.0f));
  field->setMovementFrequency(5.0f);
  // Movement counts as set only when both the vector and the frequency are non-zero.
  ASSERT_TRUE(field->isMovementSet());
  field->notifyStart();
  field->prepare();
  const Vec3 base = field->getForceField().getForceFieldPositionBase();
  // The base is the corner of the box: position 0 minus half of the default 500-unit world size.
  EXPECT_EQ(base, Vec3(-250.0f, -250.0f, -250.0f));
  struct Step {
    float dt;
    float displacement;
  };
  // A quarter cycle, then half of one more, then a whole cycle wraps
  // around; a frame longer than the cycle does not move it.
  for (const Step& step :
       {Step{1.25f, 500.0f}, Step{2.5f, -500.0f}, Step{5.0f, -500.0f}, Step{6.0f, -500.0f}, Step{1.25f, 0.0f}}) {
    field->preUpdateAffector(step.dt);
    // The box base moves with the displacement, so the sampled field shifts with the swing.
    EXPECT_NEAR(field->getDisplacement().x, step.displacement, 1e-3f) << step.dt;
    EXPECT_NEAR(field->getForceField().getForceFieldPositionBase().x, base.x + step.displacement, 1e-3f);
  }

  // Zeroing either the frequency or the movement turns the swing off; the second half re-enables
  // the frequency to show the vector alone also does.
  field->setMovementFrequency(0.0f);
  EXPECT_FALSE(field->isMovementSet());
  field->setMovementFrequency(2.0f);
  field->setMovement(Vec3());
  EXPECT_FALSE(field->isMovementSet());
  // Off: nothing moves.
  field->preUpdateAffector(0.5f);
  // With movement off, the base stays at its prepared corner.
  EXPECT_NEAR(field->getForceField().getForceFieldPositionBase().x, base.x, 1e-3f);
}

TEST_F(ForceFieldFixture, SettersRegenerateAPreparedFieldUnlessSuppressed) {
  PSForceFieldAffector* field = unitField();
  const Vec3 inside(0.3f, 0.6f, 0.2f);
  EXPECT_NE(push(field, inside), Vec3());
  // Regenerates at once: no octaves, no noise.
  field->setOctaves(0);
  EXPECT_EQ(push(field, inside), Vec3());
  // Suppressed: stored only, the field keeps its octaves.
  field->setSuppressGeneration(true);
  field->setOctaves(2);
  EXPECT_EQ(field->getOctaves(), 2);
  EXPECT_EQ(push(field, inside), Vec3());
  // The next preparation builds it from the stored settings.
  field->prepare();
  EXPECT_NE(push(field, inside), Vec3());
}

TEST_F(ForceFieldFixture, MatrixTypeKeepsTheCalculationAndNoneGivesNoForce) {
  PSForceField field;
  // Arguments are type, position, field size, octaves, frequency, amplitude, persistence and world
  // size.
  field.initialise(PSForceField::FF_MATRIX_CALC, Vec3(), 64, 2, 1.0, 1.0, 3.0, Vec3(500, 500, 500));
  EXPECT_EQ(field.getForceFieldCalculationFactory(), nullptr);
  Vec3 force(7.0f, 7.0f, 7.0f);
  // With no factory the force is reset to zero rather than left alone, as the (7, 7, 7) start
  // shows.
  field.determineForce(Vec3(), force, 1.0f);
  EXPECT_EQ(force, Vec3());

  field.initialise(PSForceField::FF_REALTIME_CALC, Vec3(), 64, 2, 1.0, 1.0, 3.0, Vec3(500, 500, 500));
  PSForceFieldCalculationFactory* realtime = field.getForceFieldCalculationFactory();
  ASSERT_NE(realtime, nullptr);
  // Changing the type on its own keeps the existing realtime factory, which goes on producing
  // force.
  field.setForceFieldType(PSForceField::FF_MATRIX_CALC);
  EXPECT_EQ(field.getForceFieldCalculationFactory(), realtime);
  EXPECT_EQ(field.getForceFieldType(), uint32_t(PSForceField::FF_MATRIX_CALC));
  field.determineForce(Vec3(), force, 1.0f);
  EXPECT_NE(force, Vec3());
}

TEST(PSForceFieldCalculationTest, SettersGenerateAgainWithTheStoredSettings) {
  PSRealTimeForceFieldCalculationFactory calculation;
  calculation.generate(64, 3, 2.0, 4.0, 0.5, Vec3(10.0f, 20.0f, 40.0f));
  // The map scale is the reciprocal of the world size: 1/10, 1/20 and 1/40.
  EXPECT_EQ(calculation.getMapScale(), Vec3(0.1f, 0.05f, 0.025f));
  // 64 was passed as the field size, but the realtime calculation reports 1.
  EXPECT_EQ(calculation.getForceFieldSize(), 1u);
  // Changing the persistence regenerates the noise and keeps the stored octaves (3) and frequency
  // (2).
  calculation.setPersistence(2.0);
  EXPECT_EQ(calculation.getNoise().getPersistence(), 2.0);
  EXPECT_EQ(calculation.getNoise().getOctaves(), 3);
  EXPECT_EQ(calculation.getNoise().getFrequency(), 2.0);
  // A zero world size is ignored.
  calculation.setWorldSize(Vec3());
  EXPECT_EQ(calculation.getWorldSize(), Vec3(10.0f, 20.0f, 40.0f));
  calculation.setWorldSize(Vec3(2.0f, 2.0f, 2.0f));
  EXPECT_EQ(calculation.getMapScale(), Vec3(0.5f, 0.5f, 0.5f));
  Vec3 force;
  calculation.determineForce(Vec3(1.0f, 3.0f, 1.0f), force, 0.1f);
  // The mapped position is the position times the map scale: (1, 3, 1) × 0.5 = (0.5, 1.5, 0.5).
  EXPECT_EQ(calculation.getMappedPosition(), Vec3(0.5f, 1.5f, 0.5f));
  EXPECT_EQ(force, Vec3());
}

using ForceFieldScriptFixture = affector_test::AffectorScriptFixture;

TEST_F(ForceFieldScriptFixture, KeywordsOnlyStoreTheSettings) {
  // Every keyword is given once, with its value in script text.
  auto* field = affectorOf<PSForceFieldAffector>(
      "affector ForceField { forcefield_type matrix\n delta 0.5\n force 10\n octaves 65537\n frequency 2\n"
      " amplitude 3\n persistence 0.5\n forcefield_size 8\n worldsize 10 20 30\n ignore_negative_x true\n"
      " ignore_negative_y true\n ignore_negative_z false\n movement 1 2 3\n movement_frequency 2 }");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->getForceFieldType(), uint32_t(PSForceField::FF_MATRIX_CALC));
  EXPECT_EQ(field->getDelta(), 0.5f);
  EXPECT_EQ(field->getScaleForce(), 10.0f);
  // An octave count of 65537 reads back as 1.
  EXPECT_EQ(field->getOctaves(), 1);
  EXPECT_EQ(field->getFrequency(), 2.0);
  EXPECT_EQ(field->getAmplitude(), 3.0);
  EXPECT_EQ(field->getPersistence(), 0.5);
  EXPECT_EQ(field->getForceFieldSize(), 8u);
  EXPECT_EQ(field->getWorldSize(), Vec3(10.0f, 20.0f, 30.0f));
  EXPECT_TRUE(field->getIgnoreNegativeX());
  EXPECT_TRUE(field->getIgnoreNegativeY());
  EXPECT_FALSE(field->getIgnoreNegativeZ());
  EXPECT_EQ(field->getMovement(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(field->getMovementFrequency(), 2.0f);
  EXPECT_TRUE(field->isMovementSet());
  EXPECT_FALSE(field->isSuppressGeneration());
  // Nothing is built before the technique prepares.
  EXPECT_EQ(field->getForceField().getForceFieldCalculationFactory(), nullptr);
  EXPECT_EQ(field->getForceField().getOctaves(), 2);

  field = affectorOf<PSForceFieldAffector>(
      "affector ForceField { forcefield_type lattice\n octaves -\n worldsize 1 2\n movement_frequency }");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->getForceFieldType(), uint32_t(PSForceField::FF_REALTIME_CALC));
  EXPECT_EQ(field->getOctaves(), 2);
  EXPECT_EQ(field->getWorldSize(), Vec3(500.0f, 500.0f, 500.0f));
  EXPECT_FALSE(field->isMovementSet());
}

}  // namespace ps_force_field_test
}  // namespace kite
