/*
 * Tests the shared affector base class, first directly through a subclass that counts its hooks
 * and then through translated scripts. The direct tests cover emitter exclusion in
 * processParticle, the life-based specialisation factor, the derived position under a technique's
 * scale, rotation and position, and copyAttributesTo on an affector made by the manager. The
 * script tests go through AffectorScriptFixture. They check how the type and the name are read
 * from an affector block and how common keywords and malformed values are handled. They also check
 * that an excluded emitter's particles are left alone during real updates, and that a cloned
 * technique gets its own affectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ParticleTestComponents.h"
#include "AffectorTestSupport.h"
#include "base/AutoreleasePool.h"
#include "math/Quaternion.h"
#include "particle3d/script/PSAffectorManager.h"
#include "particle3d/script/PSColorAffector.h"
#include "particle3d/script/PSTranslateManager.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

using namespace particle_test;

// Counts what `processParticle` calls on it.
class CountingAffector : public PSAffector {
 public:
  // Each hook only counts; the tests reset both counters before each call and read them
  // afterwards.
  void firstParticleUpdate(PSParticle3D*, float) override { ++firstUpdates; }
  void affectParticle(PSParticle3D*, float) override { ++affected; }
  int firstUpdates = 0;
  int affected = 0;
};

// DirectorEnder is held as a member, and the destructor clears the current autorelease pool, so
// the emitters and techniques a test creates are released when it ends.
struct AffectorFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  ~AffectorFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(AffectorFixture, ExcludedEmittersAreSkippedAfterTheFirstParticleHook) {
  CountingAffector affector;
  // E1 is added twice but stored once, and first-added order is kept.
  for (const char* name : {"E1", "E1", "E2"}) affector.addExcludedEmitter(name);
  EXPECT_EQ(affector.getExcludedEmitters(), (std::vector<std::string>{"E1", "E2"}));

  TestEmitter* excluded = TestEmitter::create(nullptr, "E1");
  TestEmitter* unnamed = TestEmitter::create();
  struct Case {
    PSEmitter* emitter;
    bool first;
    int affected;
  };
  // Per case: the excluded E1 with first=true gets the first-particle hook but is not affected; an
  // unnamed emitter and a null parent emitter are each affected once.
  for (const Case& c : {Case{excluded, true, 0}, Case{unnamed, false, 1}, Case{nullptr, false, 1}}) {
    PSParticle3D particle;
    particle.parentEmitter = c.emitter;
    // One affector is shared by all cases, so the counters are zeroed to count each case on its
    // own.
    affector.affected = affector.firstUpdates = 0;
    affector.processParticle(&particle, 0.1f, c.first);
    EXPECT_EQ(affector.affected, c.affected);
    EXPECT_EQ(affector.firstUpdates, c.first ? 1 : 0);
  }
}

TEST_F(AffectorFixture, SpecialisationFactorFollowsTheParticlesLife) {
  struct Case {
    uint32_t specialisation;
    float fraction;
    float factor;
  };
  // DEFAULT gives 1 whatever the life fraction; TTL_INCREASE gives the fraction itself (0 gives 0,
  // 0.3 gives 0.3); TTL_DECREASE gives 1 minus the fraction (0 gives 1, 1 gives 0); the unknown
  // value 7 gives 1.
  const Case cases[] = {
      {PSAffector::AFSP_DEFAULT, 0.3f, 1.0f},     {PSAffector::AFSP_TTL_INCREASE, 0.0f, 0.0f},
      {PSAffector::AFSP_TTL_INCREASE, 0.3f, 0.3f}, {PSAffector::AFSP_TTL_DECREASE, 0.0f, 1.0f},
      {PSAffector::AFSP_TTL_DECREASE, 1.0f, 0.0f}, {7u, 0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    CountingAffector affector;
    affector.setAffectSpecialisation(c.specialisation);
    PSParticle3D particle;
    particle.timeFraction = c.fraction;
    EXPECT_FLOAT_EQ(affector.calculateAffectSpecialisationFactor(&particle), c.factor) << c.specialisation;
    // A null particle gives 1 for every specialisation in the table.
    EXPECT_EQ(affector.calculateAffectSpecialisationFactor(nullptr), 1.0f);
  }
}

TEST_F(AffectorFixture, DerivedPositionIsScaledRotatedAndMovedWithTheTechnique) {
  // Created on the heap and autoreleased, unlike the stack affectors above, because it is added to
  // a technique below.
  auto* affector = new CountingAffector();
  affector->autorelease();
  affector->setPosition(Vec3(1.0f, 0.0f, 0.0f));
  // With no technique, the derived position is just the affector's own position.
  EXPECT_EQ(affector->getDerivedPosition(), Vec3(1.0f, 0.0f, 0.0f));

  PSParticleSystem3D* technique = PSParticleSystem3D::create();
  technique->setPosition3D(Vec3(10.0f, 0.0f, 0.0f));
  technique->setRotationQuat(Quaternion(Vec3(0.0f, 0.0f, 1.0f), static_cast<float>(M_PI) / 2.0f));
  technique->addAffector(affector);
  // Worked through: (1,0,0) scaled by 2 gives (2,0,0); a 90° turn about z gives (0,2,0); adding
  // the technique's (10,0,0) gives (10,2,0), as the next checks expect.
  affector->notifyRescaled(Vec3(2.0f, 2.0f, 2.0f));
  const Vec3 derived = affector->getDerivedPosition();
  // EXPECT_NEAR because a float quarter turn leaves tiny rounding in the rotated components.
  EXPECT_NEAR(derived.x, 10.0f, 1e-5f);
  EXPECT_NEAR(derived.y, 2.0f, 1e-5f);
  EXPECT_NEAR(derived.z, 0.0f, 1e-5f);
}

TEST_F(AffectorFixture, CopyKeepsCommonAttributesAndMass) {
  PSColorAffector* source = PSColorAffector::create();
  source->setName("tint");
  source->setAffectorType(PSColorAffector::TYPE);
  source->setPosition(Vec3(1.0f, 2.0f, 3.0f));
  source->setEnabled(false);
  source->setAffectSpecialisation(PSAffector::AFSP_TTL_INCREASE);
  source->addExcludedEmitter("E1");
  source->setMass(5.0f);
  // A rescale of (2,3,4) must also reach the copy through getAffectorScale().
  source->notifyRescaled(Vec3(2.0f, 3.0f, 4.0f));
  source->addColour(0.5f, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  source->setColourOperation(PSColorAffector::CAO_MULTIPLY);

  // The copy is made by type name through the manager, so its class matches the source's before
  // copyAttributesTo fills it in.
  PSAffector* copy = PSAffectorManager::Instance()->createAffector(source->getAffectorType());
  ASSERT_NE(copy, nullptr);
  source->copyAttributesTo(copy);
  EXPECT_EQ(copy->getName(), "tint");
  EXPECT_EQ(copy->getAffectorType(), "Colour");
  EXPECT_EQ(copy->getPosition(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_EQ(copy->getAffectSpecialisation(), uint32_t(PSAffector::AFSP_TTL_INCREASE));
  EXPECT_EQ(copy->getExcludedEmitters(), std::vector<std::string>{"E1"});
  // A cloned technique's gravity must not change.
  EXPECT_EQ(copy->getMass(), 5.0f);
  EXPECT_EQ(copy->getAffectorScale(), Vec3(2.0f, 3.0f, 4.0f));
  auto* colour = dynamic_cast<PSColorAffector*>(copy);
  ASSERT_NE(colour, nullptr);
  // The colour map and the operation are specific to the Colour type, and they are copied along
  // with the common fields.
  EXPECT_EQ(colour->getColourMap(), source->getColourMap());
  EXPECT_EQ(colour->getColourOperation(), uint32_t(PSColorAffector::CAO_MULTIPLY));
}

using AffectorTranslationFixture = affector_test::AffectorScriptFixture;

TEST_F(AffectorTranslationFixture, ObjectNameAndFirstValueGiveTypeAndName) {
  // The word after "affector" is the type and the next word is the name; the checks after it show
  // the defaults: enabled, zero position, mass 1, and a link to a particle system.
  PSAffector* affector = affectorOf("affector Colour G1 { }");
  ASSERT_NE(affector, nullptr);
  EXPECT_EQ(affector->getName(), "G1");
  EXPECT_EQ(affector->getAffectorType(), "Colour");
  EXPECT_TRUE(affector->isEnabled());
  EXPECT_EQ(affector->getPosition(), Vec3());
  EXPECT_EQ(affector->getMass(), 1.0f);
  EXPECT_NE(affector->getParticleSystem(), nullptr);

  affector = affectorOf("affector Scale { }");
  ASSERT_NE(affector, nullptr);
  // A block without a name word gives an empty name.
  EXPECT_EQ(affector->getName(), "");

  // Unknown types, names that only group common properties, and a missing
  // type make nothing.
  for (const char* body : {"affector Dummy01 { }", "affector Dummy02 { }", "affector Nonsense { enabled false }",
                           "affector colour { }", "affector { }"})
    EXPECT_TRUE(technique(body)->getAffectors().empty()) << body;
}

TEST_F(AffectorTranslationFixture, CommonKeywordsComeBeforeTheType) {
  // Repeated exclude_emitter lines add up and duplicates collapse: "E1 E1 E2" and then "E3" give
  // E1, E2, E3.
  PSAffector* affector = affectorOf(
      "affector Colour { enabled false\n position 1 2 3\n mass_affector 4\n"
      " affect_specialisation special_ttl_decrease\n exclude_emitter E1 E1 E2\n exclude_emitter E3 }");
  ASSERT_NE(affector, nullptr);
  EXPECT_FALSE(affector->isEnabled());
  EXPECT_EQ(affector->getPosition(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(affector->getMass(), 4.0f);
  EXPECT_EQ(affector->getAffectSpecialisation(), uint32_t(PSAffector::AFSP_TTL_DECREASE));
  EXPECT_EQ(affector->getExcludedEmitters(), (std::vector<std::string>{"E1", "E2", "E3"}));

  // Malformed values and unknown words leave the defaults.
  affector = affectorOf(
      "affector Colour { affect_specialisation special_ttl_increase\n affect_specialisation sideways\n"
      " position 1 2\n mass_affector heavy\n enabled\n colour_operation multiply }");
  ASSERT_NE(affector, nullptr);
  // The valid special_ttl_increase is kept and "sideways" is ignored; the two-number position, the
  // word "heavy" and an "enabled" with no value also leave the defaults, while colour_operation is
  // still read.
  EXPECT_EQ(affector->getAffectSpecialisation(), uint32_t(PSAffector::AFSP_TTL_INCREASE));
  EXPECT_EQ(affector->getPosition(), Vec3());
  EXPECT_EQ(affector->getMass(), 1.0f);
  EXPECT_TRUE(affector->isEnabled());
  EXPECT_EQ(static_cast<PSColorAffector*>(affector)->getColourOperation(), uint32_t(PSColorAffector::CAO_MULTIPLY));
}

TEST_F(AffectorTranslationFixture, ExcludedEmitterParticlesPassUntouched) {
  // time_colour at time 0 sets red, so affected particles turn red while the excluded emitter's
  // particle keeps the default white.
  PSParticleSystem3D* tech =
      technique("affector Colour { time_colour 0 1 0 0 1\n exclude_emitter E1 }");
  TestEmitter* excluded = TestEmitter::create(nullptr, "E1");
  TestEmitter* other = TestEmitter::create(nullptr, "E2");
  for (TestEmitter* emitter : {excluded, other}) {
    // Each emitter emits one particle and then stops, so after the updates there is exactly one
    // particle from each.
    emitter->perFrame = 1;
    emitter->once = true;
    tech->addEmitter(emitter);
  }
  tech->startParticleSystem();
  tech->update(0.1f);
  tech->update(0.1f);
  int checked = 0;
  for (Particle3D* p = tech->getParticlePool().getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p)) {
    auto* particle = static_cast<PSParticle3D*>(p);
    // Which colour a particle must have depends only on which emitter produced it.
    const Vec4 expected = particle->parentEmitter == excluded ? Vec4(1.0f, 1.0f, 1.0f, 1.0f) : Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(particle->color, expected) << particle->parentEmitter->getName();
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

TEST_F(AffectorTranslationFixture, ClonedTechniqueKeepsItsAffectors) {
  PSParticleSystem3D* tech = technique("affector Scale grow { mass_affector 3\n x_scale 2 }");
  PSParticleSystem3D* copy = system->clone();
  auto* cloned = dynamic_cast<PSParticleSystem3D*>(copy->getChildren().at(0));
  ASSERT_NE(cloned, nullptr);
  ASSERT_EQ(cloned->getAffectors().size(), 1u);
  auto* affector = static_cast<PSAffector*>(cloned->getAffectors().front());
  // The clone holds its own affector object with the same name and mass, and its particle-system
  // link points at the cloned technique.
  EXPECT_NE(affector, tech->getAffectors().front());
  EXPECT_EQ(affector->getName(), "grow");
  EXPECT_EQ(affector->getMass(), 3.0f);
  EXPECT_EQ(affector->getParticleSystem(), cloned);
}

}  // namespace
}  // namespace kite
