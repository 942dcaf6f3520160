/*
 * Checks the affector registry and the copy path through cloning. The first test walks all 24 type
 * names, asking the manager for a translator and creating two affectors of each type. It then
 * checks that the two group names translate but create nothing, and that a wrong-case name finds
 * nothing. The second test uses the shared script fixture to translate one technique holding
 * thirteen named affectors and clones the whole system. It then reads every setting back from the
 * clone's technique by affector name. This plain TEST has no fixture destructor, so it clears the
 * autorelease pool itself before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "particle3d/script/PSAffectorManager.h"
#include "particle3d/script/PSAlignAffector.h"
#include "particle3d/script/PSBoxCollider.h"
#include "particle3d/script/PSCollisionAvoidanceAffector.h"
#include "particle3d/script/PSFlockCenteringAffector.h"
#include "particle3d/script/PSForceFieldAffector.h"
#include "particle3d/script/PSLineAffector.h"
#include "particle3d/script/PSParticle3DInterParticleCollider.h"
#include "particle3d/script/PSParticleFollower.h"
#include "particle3d/script/PSPathFollower.h"
#include "particle3d/script/PSPlaneCollider.h"
#include "particle3d/script/PSRandomiser.h"
#include "particle3d/script/PSSphereCollider.h"
#include "particle3d/script/PSVelocityMatchingAffector.h"

namespace kite {
namespace ps_affector_registry_test {

// Every type name the manager must know, 24 in all, each spelled with its exact capitalisation.
TEST(PSAffectorRegistryTest, KnowsEveryTypeName) {
  const std::vector<std::string> types = {
      "Align", "BoxCollider", "CollisionAvoidance", "Colour", "FlockCentering", "ForceField",
      "GeometryRotator", "Gravity", "InterParticleCollider", "Jet", "Line", "LinearForce",
      "ParticleFollower", "PathFollower", "PlaneCollider", "Randomiser", "Scale", "ScaleVelocity",
      "SineForce", "SphereCollider", "TextureAnimator", "TextureRotator", "VelocityMatching", "Vortex"};
  // The manager is reached through its Instance() accessor, so every type name below is looked up
  // in the same registry.
  PSAffectorManager* manager = PSAffectorManager::Instance();
  for (const std::string& type : types) {
    // Translator lookup and affector creation are separate lookups: a name can have a translator
    // without any factory, as the group names further down show.
    EXPECT_NE(manager->getTranslator(type), nullptr) << type;
    PSAffector* affector = manager->createAffector(type);
    // ASSERT rather than EXPECT, because the next check compares two created objects and means
    // nothing if the first one is null.
    ASSERT_NE(affector, nullptr) << type;
    // Each class is made once: a fresh one per call.
    EXPECT_NE(affector, manager->createAffector(type)) << type;
  }
  // Names that group common properties translate but make nothing.
  for (const char* group : {"Dummy01", "Dummy02"}) {
    // The group names have a translator so scripts can use them, but no affector class of their
    // own.
    EXPECT_NE(manager->getTranslator(group), nullptr) << group;
    EXPECT_EQ(manager->createAffector(group), nullptr) << group;
  }
  // Lookup is case-sensitive: "boxCollider" with a lowercase b finds neither a translator nor a
  // factory.
  EXPECT_EQ(manager->getTranslator("boxCollider"), nullptr);
  EXPECT_EQ(manager->createAffector("boxCollider"), nullptr);
  // Releases every affector this test created, because no fixture destructor runs for a plain
  // TEST.
  PoolManager::getInstance()->getCurrentPool()->clear();
}

using RegistryScriptFixture = affector_test::AffectorScriptFixture;

// A technique cloned from a script keeps each affector's own settings.
TEST_F(RegistryScriptFixture, ClonedTechniqueCopiesEveryTypesSettings) {
  // Thirteen affector blocks, one per type, each with a script name that the cloned() lookup uses
  // later and with values that differ from the type's defaults.
  PSParticleSystem3D* source = technique(
      "affector PlaneCollider plane { normal 0 0 2\n friction 0.5\n bouncyness 0.25\n intersection box\n"
      "  collision_type flow\n position 0 0 3 }\n"
      "affector BoxCollider box { box_width 1\n box_height 2\n box_depth 3\n inner_collision true }\n"
      "affector SphereCollider sphere { radius 4\n inner_collision true }\n"
      "affector InterParticleCollider ip { adjustment 2\n collision_response angle_based_velocity }\n"
      "affector CollisionAvoidance avoid { avoidance_radius 7 }\n"
      "affector ForceField field { forcefield_type matrix\n delta 0.5\n force 10\n octaves 3\n frequency 2\n"
      "  amplitude 3\n persistence 0.5\n forcefield_size 8\n worldsize 10 20 30\n ignore_negative_y true\n"
      "  movement 1 2 3\n movement_frequency 2 }\n"
      "affector Line line { max_deviation 3\n time_step 0.5\n end 0 1 0\n drift 0.25 }\n"
      "affector VelocityMatching match { radius 9 }\n"
      "affector FlockCentering flock { }\n"
      "affector ParticleFollower follow { min_distance 2\n max_distance 8 }\n"
      "affector PathFollower path { path_follower_point 0 0 0\n path_follower_point 0 5 0\n"
      "  path_follower_point 0 10 0 }\n"
      "affector Align align { resize true }\n"
      "affector Randomiser random { max_deviation_x 1\n max_deviation_y 2\n max_deviation_z 3\n time_step 0.5\n"
      "  use_direction false }");
  // The whole system is cloned, not just the technique; as in the fixture's technique(), the
  // technique is the first child of the system.
  auto* copy = dynamic_cast<PSParticleSystem3D*>(system->clone()->getChildren().at(0));
  ASSERT_NE(copy, nullptr);
  // Thirteen is the number of affector blocks in the script, so a dropped or doubled affector
  // fails here, before any name lookup.
  ASSERT_EQ(copy->getAffectors().size(), 13u);
  const auto cloned = [copy](const char* name) { return copy->getAffector(name); };

  auto* plane = dynamic_cast<PSPlaneCollider*>(cloned("plane"));
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->getNormal(), Vec3(0.0f, 0.0f, 2.0f));
  // Redefined through the copy's own position.
  EXPECT_FLOAT_EQ(plane->getPlane().d, -6.0f);
  EXPECT_EQ(plane->getFriction(), 0.5f);
  EXPECT_EQ(plane->getBouncyness(), 0.25f);
  // The script words "box" and "flow" map to IT_BOX and CT_FLOW; the enums are cast because the
  // getters return uint32_t.
  EXPECT_EQ(plane->getIntersectionType(), uint32_t(PSBaseCollider::IT_BOX));
  EXPECT_EQ(plane->getCollisionType(), uint32_t(PSBaseCollider::CT_FLOW));

  auto* box = dynamic_cast<PSBoxCollider*>(cloned("box"));
  ASSERT_NE(box, nullptr);
  // Width, height and depth are packed into one Vec3, so a single comparison checks all three.
  EXPECT_EQ(Vec3(box->getWidth(), box->getHeight(), box->getDepth()), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(box->isInnerCollision());

  auto* sphere = dynamic_cast<PSSphereCollider*>(cloned("sphere"));
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->getRadius(), 4.0f);
  // Both the radius field and the sphere shape built from it must carry 4 after the copy.
  EXPECT_EQ(sphere->getSphere().radius, 4.0f);
  EXPECT_TRUE(sphere->isInnerCollision());

  auto* ip = dynamic_cast<PSParticle3DInterParticleCollider*>(cloned("ip"));
  ASSERT_NE(ip, nullptr);
  EXPECT_EQ(ip->getAdjustment(), 2.0f);
  EXPECT_EQ(ip->getInterParticleCollisionResponse(),
            uint32_t(PSParticle3DInterParticleCollider::IPCR_ANGLE_BASED_VELOCITY));

  auto* avoid = dynamic_cast<PSCollisionAvoidanceAffector*>(cloned("avoid"));
  ASSERT_NE(avoid, nullptr);
  EXPECT_EQ(avoid->getAvoidanceRadius(), 7.0f);

  auto* field = dynamic_cast<PSForceFieldAffector*>(cloned("field"));
  ASSERT_NE(field, nullptr);
  // The script word "matrix" selects FF_MATRIX_CALC.
  EXPECT_EQ(field->getForceFieldType(), uint32_t(PSForceField::FF_MATRIX_CALC));
  EXPECT_EQ(field->getDelta(), 0.5f);
  EXPECT_EQ(field->getScaleForce(), 10.0f);
  EXPECT_EQ(field->getOctaves(), 3);
  // Frequency, amplitude and persistence are compared as doubles; 2, 3 and 0.5 are exact in
  // binary, so exact equality holds.
  EXPECT_EQ(field->getFrequency(), 2.0);
  EXPECT_EQ(field->getAmplitude(), 3.0);
  EXPECT_EQ(field->getPersistence(), 0.5);
  EXPECT_EQ(field->getForceFieldSize(), 8u);
  EXPECT_EQ(field->getWorldSize(), Vec3(10.0f, 20.0f, 30.0f));
  EXPECT_TRUE(field->getIgnoreNegativeY());
  // The script set only the Y flag, so X staying false shows the copy does not set every ignore
  // flag.
  EXPECT_FALSE(field->getIgnoreNegativeX());
  EXPECT_EQ(field->getMovement(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(field->getMovementFrequency(), 2.0f);
  EXPECT_TRUE(field->isMovementSet());

  auto* line = dynamic_cast<PSLineAffector*>(cloned("line"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getMaxDeviation(), 3.0f);
  EXPECT_EQ(line->getTimeStep(), 0.5f);
  EXPECT_EQ(line->getEnd(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(line->getDrift(), 0.25f);

  auto* match = dynamic_cast<PSVelocityMatchingAffector*>(cloned("match"));
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->getRadius(), 9.0f);
  // The flock affector has no settings, so only its type can be checked.
  EXPECT_NE(dynamic_cast<PSFlockCenteringAffector*>(cloned("flock")), nullptr);

  auto* follow = dynamic_cast<PSParticleFollower*>(cloned("follow"));
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->getMinDistance(), 2.0f);
  EXPECT_EQ(follow->getMaxDistance(), 8.0f);

  auto* path = dynamic_cast<PSPathFollower*>(cloned("path"));
  ASSERT_NE(path, nullptr);
  // Three path_follower_point lines give three spline points; point 1 is the middle one, at (0, 5,
  // 0).
  ASSERT_EQ(path->getSpline().getNumPoints(), 3);
  EXPECT_EQ(path->getSpline().getPoint(1), Vec3(0.0f, 5.0f, 0.0f));
  // The same curve, tangents included.
  const auto* sourcePath = static_cast<PSPathFollower*>(source->getAffector("path"));
  // A point between the control points depends on the tangents, so comparing it and the tangent
  // lists with the source checks the whole curve, not just its points.
  EXPECT_EQ(path->getSpline().interpolate(0.25f), sourcePath->getSpline().interpolate(0.25f));
  EXPECT_EQ(path->getSpline().getTangents(), sourcePath->getSpline().getTangents());

  auto* align = dynamic_cast<PSAlignAffector*>(cloned("align"));
  ASSERT_NE(align, nullptr);
  EXPECT_TRUE(align->isResize());

  auto* random = dynamic_cast<PSRandomiser*>(cloned("random"));
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(Vec3(random->getMaxDeviationX(), random->getMaxDeviationY(), random->getMaxDeviationZ()),
            Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(random->getTimeStep(), 0.5f);
  // In the clone, the time since the last update equals time_step (0.5), not zero.
  EXPECT_EQ(random->getTimeSinceLastUpdate(), 0.5f);
  // use_direction false reads back as isRandomDirection() being false.
  EXPECT_FALSE(random->isRandomDirection());
}

}  // namespace ps_affector_registry_test
}  // namespace kite
