/*
 * Checks two rotation affectors: the geometry rotator turns a particle's orientation quaternion
 * about an axis, and the texture rotator advances its zRotation angle. Each is first driven
 * directly through initParticleForEmission and affectParticle. Each is then built from script text
 * through the affector fixture, and finally copied with copyAttributesTo. Objects come from
 * create() and are left to the autorelease pool, which the fixture clears after every test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "AffectorTestSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSGeometryRotator.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSTextureRotator.h"
#include "particle3d/script/PSTranslateManager.h"

namespace kite {
namespace {


struct RotationFixture : ::testing::Test {
  // Releases the objects that this test's create() calls left in the current pool.
  ~RotationFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(RotationFixture, GeometryRotatorGivesRandomAxesOnlyWithoutItsOwn) {
  // A fixed seed makes the random orientations and axes the same on every run.
  std::srand(11);
  PSGeometryRotator* random = PSGeometryRotator::create();
  for (int i = 0; i < 20; ++i) {
    PSParticle3D particle;
    random->initParticleForEmission(&particle);
    const Quaternion& q = particle.orientation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    const Vec3& axis = particle.rotationAxis;
    EXPECT_NEAR(axis.length(), 1.0f, 1e-5f);
    // Every random axis lies in the positive octant, with no component below zero.
    EXPECT_GE(std::min({axis.x, axis.y, axis.z}), 0.0f);
  }
  PSGeometryRotator* fixed = PSGeometryRotator::create();
  fixed->setRotationAxis(Vec3(0.0f, 1.0f, 0.0f));
  PSParticle3D particle;
  fixed->initParticleForEmission(&particle);
  // With an axis of its own, the rotator leaves the particle's orientation at identity and its
  // axis at (0, 0, 1).
  EXPECT_EQ(particle.orientation, Quaternion());
  EXPECT_EQ(particle.rotationAxis, Vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(RotationFixture, GeometryRotatorStepsOnTheLeft) {
  struct Case {
    std::string what;
    bool ownAxis;
    bool ownSpeed;
    float expectedAngle;
  };
  // Default speed 10 rad/s over 0.1 s frames; a particle's own speed is 5.
  const Case cases[] = {
      {"affector axis", true, false, 2.0f},
      {"particle axis", false, false, 2.0f},
      {"particle speed", true, true, 1.0f},
  };
  for (const Case& c : cases) {
    PSGeometryRotator* rotator = PSGeometryRotator::create();
    if (c.ownAxis) rotator->setRotationAxis(Vec3(0.0f, 0.0f, 1.0f));
    rotator->setUseOwnRotationSpeed(c.ownSpeed);
    PSParticle3D particle;
    particle.rotationSpeed = 5.0f;
    // A start orientation that does not commute with the steps shows their side.
    const Quaternion start(Vec3(1.0f, 0.0f, 0.0f), 0.5f);
    particle.orientation = start;
    for (int i = 0; i < 2; ++i) rotator->affectParticle(&particle, 0.1f);
    // Two 0.1 s frames at 10 rad/s turn 2 rad, and at the particle's 5 rad/s they turn 1 rad. An
    // unset particle axis is (0, 0, 1), so the particle-axis case matches the affector-axis case.
    // Each step multiplies on the left of the start.
    const Quaternion expected = Quaternion(Vec3(0.0f, 0.0f, 1.0f), c.expectedAngle) * start;
    EXPECT_NEAR(particle.orientation.x, expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(particle.orientation.y, expected.y, 1e-5f) << c.what;
    EXPECT_NEAR(particle.orientation.z, expected.z, 1e-5f) << c.what;
    EXPECT_NEAR(particle.orientation.w, expected.w, 1e-5f) << c.what;
  }
}

TEST_F(RotationFixture, TextureRotatorWrapsOnceAboveAFullTurn) {
  struct Case {
    std::string what;
    float speed;
    int frames;
    float expected;
  };
  // One second at 10 rad/s gives 10; less one turn of 2π (6.2831855) that is 3.7168145. A second
  // frame gives 13.7168145, and less one turn that is 7.4336290. At -10 rad/s three frames reach
  // -30 untouched.
  const Case cases[] = {
      {"one wrap", 10.0f, 1, 3.7168145f},
      {"wraps each frame only once", 10.0f, 2, 7.4336290f},
      {"negative angles are not wrapped", -10.0f, 3, -30.0f},
  };
  for (const Case& c : cases) {
    PSTextureRotator* rotator = PSTextureRotator::create();
    rotator->setRotationSpeed(new PSDynamicAttributeFixed(c.speed));
    PSParticle3D particle;
    rotator->initParticleForEmission(&particle);
    // With no rotation attribute set, emission starts the angle at 0.
    EXPECT_EQ(particle.zRotation, 0.0f);
    for (int i = 0; i < c.frames; ++i) rotator->affectParticle(&particle, 1.0f);
    EXPECT_NEAR(particle.zRotation, c.expected, 1e-5f) << c.what;
  }

  // The start angle at emission; with its own speed each particle keeps the one it got.
  PSTextureRotator* own = PSTextureRotator::create();
  own->setRotation(new PSDynamicAttributeFixed(1.0f));
  own->setRotationSpeed(new PSDynamicAttributeFixed(2.0f));
  own->setUseOwnRotationSpeed(true);
  PSParticle3D particle;
  own->initParticleForEmission(&particle);
  EXPECT_EQ(particle.zRotation, 1.0f);
  EXPECT_EQ(particle.zRotationSpeed, 2.0f);
  particle.zRotationSpeed = 4.0f;
  own->affectParticle(&particle, 0.5f);
  // The particle's changed speed is used, not the rotator's: 1 + 4 × 0.5 = 3.
  EXPECT_FLOAT_EQ(particle.zRotation, 3.0f);
}

using RotationTranslationFixture = affector_test::AffectorScriptFixture;

TEST_F(RotationTranslationFixture, KeywordsAndAttributeObjects) {
  // geom_rot_axis with two values and rotation_speed with a word are both passed over, so the axis
  // from rotation_axis and a speed of 10 remain.
  auto* geometry = affectorOf<PSGeometryRotator>(
      "affector GeometryRotator { geom_rot_use_own_rotation true\n rotation_axis 0 1 0\n geom_rot_axis 1 0\n"
      " rotation_speed fast }");
  ASSERT_NE(geometry, nullptr);
  EXPECT_TRUE(geometry->isUseOwnRotationSpeed());
  EXPECT_TRUE(geometry->isRotationAxisSet());
  EXPECT_EQ(geometry->getRotationAxis(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(geometry->getRotationSpeed()->getValue(), 10.0f);
  // The later rotation_speed replaces geom_rot_rotation_speed 3, and a dyn_random with min and max
  // both 4 reads 4.
  geometry = affectorOf<PSGeometryRotator>(
      "affector GeometryRotator { geom_rot_rotation_speed 3\n rotation_speed dyn_random { min 4\n max 4 } }");
  ASSERT_NE(geometry, nullptr);
  EXPECT_FALSE(geometry->isRotationAxisSet());
  EXPECT_EQ(geometry->getRotationSpeed()->getType(), DAT_RANDOM);
  EXPECT_EQ(geometry->getRotationSpeed()->getValue(), 4.0f);

  // Across the two scripts each texture rotator property is set once in each spelling.
  auto* texture = affectorOf<PSTextureRotator>(
      "affector TextureRotator { use_own_rotation true\n tex_rot_speed 3\n rotation 1.5 }");
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isUseOwnRotationSpeed());
  EXPECT_EQ(texture->getRotationSpeed()->getValue(), 3.0f);
  EXPECT_EQ(texture->getRotation()->getValue(), 1.5f);
  texture = affectorOf<PSTextureRotator>(
      "affector TextureRotator { tex_rot_rotation dyn_random { min 2\n max 2 }\n"
      " rotation_speed dyn_random { min 7\n max 7 } }");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getRotation()->getType(), DAT_RANDOM);
  EXPECT_EQ(texture->getRotation()->getValue(), 2.0f);
  EXPECT_EQ(texture->getRotationSpeed()->getValue(), 7.0f);
}

TEST_F(RotationFixture, CopiesOwnTheirAttributes) {
  PSGeometryRotator* geometry = PSGeometryRotator::create();
  geometry->setRotationAxis(Vec3(1.0f, 0.0f, 0.0f));
  geometry->setUseOwnRotationSpeed(true);
  PSGeometryRotator* geometryCopy = PSGeometryRotator::create();
  geometry->copyAttributesTo(geometryCopy);
  EXPECT_TRUE(geometryCopy->isRotationAxisSet());
  EXPECT_EQ(geometryCopy->getRotationAxis(), Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(geometryCopy->isUseOwnRotationSpeed());
  // The copy holds its own speed attribute object rather than the source's pointer.
  EXPECT_NE(geometryCopy->getRotationSpeed(), geometry->getRotationSpeed());

  PSTextureRotator* texture = PSTextureRotator::create();
  texture->setRotation(new PSDynamicAttributeFixed(2.0f));
  PSTextureRotator* textureCopy = PSTextureRotator::create();
  texture->copyAttributesTo(textureCopy);
  // The rotation attribute is copied into a distinct object holding the same value.
  EXPECT_NE(textureCopy->getRotation(), texture->getRotation());
  EXPECT_EQ(textureCopy->getRotation()->getValue(), 2.0f);
}

}  // namespace
}  // namespace kite
