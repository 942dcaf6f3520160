/*
 * Tests the colour, scale and velocity-scale affectors on single particles, then how their script
 * objects are translated and how their attributes are copied. The colour table sets a particle's
 * age through timeToLive out of a total of 4, and checks interpolation, clamping and the multiply
 * operation. stepParticle runs an affector for a number of frames over a particle of size 1, so
 * growth, shrinking and speed changes can be checked against worked values. The translation tests
 * show which keywords and values are taken and which are dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSColorAffector.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSScaleAffector.h"
#include "particle3d/script/PSScaleVelocityAffector.h"
#include "particle3d/script/PSTranslateManager.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {


void expectColour(const Vec4& actual, const Vec4& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-5f) << what;
}

struct AppearanceFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  ~AppearanceFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(AppearanceFixture, ColourFollowsTheMapOverTheParticlesAge) {
  using Map = std::vector<std::pair<float, Vec4>>;
  const Vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
  const Vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
  struct Case {
    std::string what;
    Map map;
    uint32_t operation;
    float age;
    Vec4 expected;
  };
  // Half life between white and black gives 0.5 grey. Past the last key, the colour of the last
  // key is kept, and a single entry applies at any age. Multiply scales the initial colour
  // (0.2,0.4,0.6,0.8), not the current 0.9. An empty map leaves the colour as it was.
  const std::vector<Case> cases = {
      {"half life", {{0.0f, white}, {1.0f, black}}, PSColorAffector::CAO_SET, 0.5f, Vec4(0.5f, 0.5f, 0.5f, 1.0f)},
      // Below the first key the line through the first two entries goes on: factor -0.5.
      {"before first key", {{0.5f, black}, {1.0f, white}}, PSColorAffector::CAO_SET, 0.25f,
       Vec4(-0.5f, -0.5f, -0.5f, 1.0f)},
      {"after last key", {{0.0f, white}, {0.5f, black}}, PSColorAffector::CAO_SET, 0.75f, black},
      {"single entry", {{0.5f, black}}, PSColorAffector::CAO_SET, 0.1f, black},
      {"multiply by white", {{0.0f, white}}, PSColorAffector::CAO_MULTIPLY, 0.3f, Vec4(0.2f, 0.4f, 0.6f, 0.8f)},
      {"multiply by a tint", {{0.0f, Vec4(0.5f, 0.5f, 0.5f, 1.0f)}}, PSColorAffector::CAO_MULTIPLY, 0.3f,
       Vec4(0.1f, 0.2f, 0.3f, 0.8f)},
      {"empty map", {}, PSColorAffector::CAO_SET, 0.3f, Vec4(0.9f, 0.9f, 0.9f, 0.9f)},
  };
  for (const Case& c : cases) {
    PSColorAffector* affector = PSColorAffector::create();
    for (const auto& entry : c.map) affector->addColour(entry.first, entry.second);
    affector->setColourOperation(c.operation);
    PSParticle3D particle;
    particle.totalTimeToLive = 4.0f;
    // The age is 1 − timeToLive/totalTimeToLive: for age 0.5, timeToLive is 2 out of 4.
    particle.timeToLive = 4.0f * (1.0f - c.age);
    particle.initialColor = Vec4(0.2f, 0.4f, 0.6f, 0.8f);
    particle.color = Vec4(0.9f, 0.9f, 0.9f, 0.9f);
    affector->affectParticle(&particle, 0.1f);
    expectColour(particle.color, c.expected, c.what);
  }
}

struct Stepped {
  float width, height, depth;
  Vec3 direction;
};

// Runs `frames` steps of `dt` over a new particle of size 1 moving along `direction`.
Stepped stepParticle(PSAffector* affector, int frames, float dt, const Vec3& direction = Vec3()) {
  // Every call builds a new particle, so repeated calls on one affector do not share state.
  PSParticle3D particle;
  particle.width = particle.height = particle.depth = 1.0f;
  particle.direction = direction;
  for (int i = 0; i < frames; ++i) affector->affectParticle(&particle, dt);
  return {particle.width, particle.height, particle.depth, particle.direction};
}

TEST_F(AppearanceFixture, ScaleGrowsPerAxisOrAllAndNeverReachesZero) {
  PSScaleAffector* xOnly = PSScaleAffector::create();
  xOnly->setDynScaleX(new PSDynamicAttributeFixed(2.0f));
  // Rate 2 × dt 0.5 adds 1 to the width only, so 1 becomes 2 and the other axes stay 1.
  Stepped particle = stepParticle(xOnly, 1, 0.5f);
  EXPECT_FLOAT_EQ(particle.width, 2.0f);
  EXPECT_EQ(particle.height, 1.0f);
  EXPECT_EQ(particle.depth, 1.0f);

  // 1 → 0.7 → 0.4 → 0.1, then each step would go below 0 and is skipped.
  PSScaleAffector* shrink = PSScaleAffector::create();
  shrink->setDynScaleXYZ(new PSDynamicAttributeFixed(-1.0f));
  particle = stepParticle(shrink, 6, 0.3f);
  for (float size : {particle.width, particle.height, particle.depth}) EXPECT_NEAR(size, 0.1f, 1e-5f);

  // All axes follow the technique's rescale and the specialisation.
  PSScaleAffector* grow = PSScaleAffector::create();
  grow->setDynScaleXYZ(new PSDynamicAttributeFixed(1.0f));
  // With rate 1 and dt 1, the rescale multiplies each axis's growth: 1+1, 1+2 and 1+3 give
  // (2,3,4).
  grow->notifyRescaled(Vec3(1.0f, 2.0f, 3.0f));
  particle = stepParticle(grow, 1, 1.0f);
  EXPECT_EQ(Vec3(particle.width, particle.height, particle.depth), Vec3(2.0f, 3.0f, 4.0f));
  // With this specialisation, growth scales by the particle's life fraction, which is 0 for a new
  // particle, so its size stays 1.
  grow->setAffectSpecialisation(PSAffector::AFSP_TTL_INCREASE);
  particle = stepParticle(grow, 1, 1.0f);  // a new particle: fraction 0
  EXPECT_EQ(Vec3(particle.width, particle.height, particle.depth), Vec3(1.0f, 1.0f, 1.0f));
}

TEST_F(AppearanceFixture, ScaleRateCanFollowTheTechniquesTime) {
  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  PSScaleAffector* affector = PSScaleAffector::create();
  technique->addAffector(affector);
  // A rate equal to its parameter: the particle's life fraction, or the time since start.
  auto* curve = new PSDynamicAttributeCurved(IT_LINEAR);
  curve->addControlPoint(0.0f, 0.0f);
  curve->addControlPoint(10.0f, 10.0f);
  curve->processControlPoints();
  affector->setDynScaleX(curve);
  technique->startParticleSystem();
  // Updating the technique for 2 s moves its time since start past zero, which the second check
  // below adds.
  technique->update(2.0f);
  PSParticle3D particle;
  particle.timeFraction = 0.5f;
  // The curve gives rate 0.5 at life fraction 0.5; times dt 1, the width grows from 1 to 1.5.
  affector->affectParticle(&particle, 1.0f);
  EXPECT_FLOAT_EQ(particle.width, 1.5f);
  // From now on, the curve is read at the technique's time since start instead of at the
  // particle's life fraction.
  affector->setSinceStartSystem(true);
  affector->affectParticle(&particle, 1.0f);
  EXPECT_FLOAT_EQ(particle.width, 1.5f + technique->getTimeElapsedSinceStart());
}

TEST_F(AppearanceFixture, ScaleVelocityChangesSpeedAlongTheDirection) {
  struct Case {
    std::string what;
    float rate;
    bool stopAtFlip;
    Vec3 direction;
    int frames;
    Vec3 expected;
  };
  // At rate 5 and dt 0.2, speed 4 grows by 1 to 5. Without the stop, three frames take the length
  // from 5 to 3, 1 and then -1, so the direction points back. A zero direction has no length to
  // scale and stays zero.
  const std::vector<Case> cases = {
      {"speeds up", 5.0f, false, Vec3(0.0f, 0.0f, 4.0f), 1, Vec3(0.0f, 0.0f, 5.0f)},
      // Length 5 loses 2 a frame: 3, 1, then the step to -1 would flip it.
      {"stops at flip", -10.0f, true, Vec3(3.0f, 0.0f, 4.0f), 4, Vec3(0.6f, 0.0f, 0.8f)},
      {"flips without the stop", -10.0f, false, Vec3(3.0f, 0.0f, 4.0f), 3, Vec3(-0.6f, 0.0f, -0.8f)},
      {"at rest stays at rest", 2.0f, false, Vec3(), 1, Vec3()},
  };
  for (const Case& c : cases) {
    PSScaleVelocityAffector* affector = PSScaleVelocityAffector::create();
    affector->setDynScaleVelocity(new PSDynamicAttributeFixed(c.rate));
    affector->setStopAtFlip(c.stopAtFlip);
    // Only the direction matters here; the sizes are not changed by this affector.
    const Vec3 direction = stepParticle(affector, c.frames, 0.2f, c.direction).direction;
    EXPECT_NEAR(direction.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(direction.y, c.expected.y, 1e-5f) << c.what;
    EXPECT_NEAR(direction.z, c.expected.z, 1e-5f) << c.what;
  }
}

using AppearanceTranslationFixture = affector_test::AffectorScriptFixture;

TEST_F(AppearanceTranslationFixture, ColourEntriesAndOperation) {
  // Of the time_colour lines, the bad time "t", the three-value entry and the six-value entry are
  // dropped. The alias colour_aff_time_colour is taken as well. The unknown operation "blend" does
  // not undo the earlier "multiply".
  auto* affector = affectorOf<PSColorAffector>(
      "affector Colour { time_colour 0 1 0 0\n colour_aff_time_colour 1 0 1 0 0.5\n time_colour 0.5 x 1 1 1\n"
      " time_colour t 1 1 1\n time_colour 2 1 1\n time_colour 3 1 1 1 1 1\n colour_operation multiply\n"
      " colour_operation blend }");
  ASSERT_NE(affector, nullptr);
  const std::map<float, Vec4> expected = {
      // Four values give an opaque colour.
      {0.0f, Vec4(1.0f, 0.0f, 0.0f, 1.0f)},
      // A component that does not parse stays as it starts.
      {0.5f, Vec4(0.0f, 1.0f, 1.0f, 1.0f)},
      {1.0f, Vec4(0.0f, 1.0f, 0.0f, 0.5f)},
  };
  EXPECT_EQ(affector->getColourMap(), expected);
  EXPECT_EQ(affector->getColourOperation(), uint32_t(PSColorAffector::CAO_MULTIPLY));
  // Given alone, "blend" leaves the default operation, set.
  EXPECT_EQ(affectorOf<PSColorAffector>("affector Colour { colour_operation blend }")->getColourOperation(),
            uint32_t(PSColorAffector::CAO_SET));
}

TEST_F(AppearanceTranslationFixture, ScaleKeywordsAndAttributeObjects) {
  auto* scale = affectorOf<PSScaleAffector>(
      "affector Scale { x_scale 2\n z_scale big\n since_start_system true\n"
      " y_scale dyn_random { min 3\n max 3 } }");
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(scale->isScaleXSet());
  EXPECT_EQ(scale->getDynScaleX()->getValue(), 2.0f);
  EXPECT_TRUE(scale->isScaleYSet());
  EXPECT_EQ(scale->getDynScaleY()->getType(), DAT_RANDOM);
  EXPECT_EQ(scale->getDynScaleY()->getValue(), 3.0f);
  // z_scale with the value "big" does not parse, so no z attribute is set.
  EXPECT_FALSE(scale->isScaleZSet());
  EXPECT_FALSE(scale->isScaleXYZSet());
  EXPECT_TRUE(scale->isSinceStartSystem());
  scale = affectorOf<PSScaleAffector>("affector Scale { xyz_scale -1 }");
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(scale->isScaleXYZSet());
  EXPECT_EQ(scale->getDynScaleXYZ()->getValue(), -1.0f);

  auto* velocity = affectorOf<PSScaleVelocityAffector>(
      "affector ScaleVelocity { stop_at_flip true\n since_start_system true\n velocity_scale 4 }");
  ASSERT_NE(velocity, nullptr);
  EXPECT_TRUE(velocity->isStopAtFlip());
  EXPECT_TRUE(velocity->isSinceStartSystem());
  EXPECT_EQ(velocity->getDynScaleVelocity()->getValue(), 4.0f);
  velocity = affectorOf<PSScaleVelocityAffector>(
      "affector ScaleVelocity { velocity_scale dyn_oscillate { oscillate_base 5\n oscillate_amplitude 0 } }");
  ASSERT_NE(velocity, nullptr);
  EXPECT_EQ(velocity->getDynScaleVelocity()->getType(), DAT_OSCILLATE);
  EXPECT_EQ(velocity->getDynScaleVelocity()->getValue(), 5.0f);
}

TEST_F(AppearanceFixture, CopiesOwnTheirAttributes) {
  PSScaleAffector* scale = PSScaleAffector::create();
  scale->setDynScaleY(new PSDynamicAttributeFixed(3.0f));
  scale->setSinceStartSystem(true);
  PSScaleAffector* scaleCopy = PSScaleAffector::create();
  scale->copyAttributesTo(scaleCopy);
  // The copy holds its own attribute object with the same value, together with the set flag and
  // the since-start flag.
  EXPECT_NE(scaleCopy->getDynScaleY(), scale->getDynScaleY());
  EXPECT_EQ(scaleCopy->getDynScaleY()->getValue(), 3.0f);
  EXPECT_TRUE(scaleCopy->isScaleYSet());
  EXPECT_FALSE(scaleCopy->isScaleXSet());
  EXPECT_TRUE(scaleCopy->isSinceStartSystem());

  PSScaleVelocityAffector* velocity = PSScaleVelocityAffector::create();
  velocity->setDynScaleVelocity(new PSDynamicAttributeFixed(-2.0f));
  velocity->setStopAtFlip(true);
  PSScaleVelocityAffector* velocityCopy = PSScaleVelocityAffector::create();
  velocity->copyAttributesTo(velocityCopy);
  // The velocity attribute is copied into a new object as well, and stop_at_flip comes along with
  // it.
  EXPECT_NE(velocityCopy->getDynScaleVelocity(), velocity->getDynScaleVelocity());
  EXPECT_EQ(velocityCopy->getDynScaleVelocity()->getValue(), -2.0f);
  EXPECT_TRUE(velocityCopy->isStopAtFlip());
}

}  // namespace
}  // namespace kite
