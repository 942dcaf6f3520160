/*
 * Tests where box, circle, line, position-list, sphere-surface and mesh-surface emitters place
 * particles once added to a particle system. ShapeFixture seeds both std::rand and the
 * RandomHelper engine with 11, so random placements repeat run to run, and clears the current
 * autorelease pool after each test. add() attaches an emitter, fixes its angle attribute at zero,
 * notifies a unit rescale and starts it. emit() then runs initParticleForEmission on one shared
 * particle and returns its position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/RandomHelper.h"
#include "particle3d/script/PSBoxEmitter.h"
#include "particle3d/script/PSCircleEmitter.h"
#include "particle3d/script/PSDynamicAttribute.h"
#include "particle3d/script/PSLineEmitter.h"
#include "particle3d/script/PSMeshSurfaceEmitter.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSPositionEmitter.h"
#include "particle3d/script/PSSphereSurfaceEmitter.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace {

// Emitters take dynamic attributes for angle, velocity, emission rate and duration, and this
// builds a fixed one set to value.
PSDynamicAttribute* fixedValue(float value) {
  auto* attribute = new PSDynamicAttributeFixed();
  attribute->setValue(value);
  return attribute;
}

// Emitters in a technique at the origin, unrotated, at unit scale.
struct ShapeFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  ShapeFixture() {
    // Both random sources are seeded, so statistical bounds such as the box's widest point hold on
    // every run.
    std::srand(11);
    RandomHelper::getEngine().seed(11);
    technique = PSParticleSystem3D::create();
  }
  ~ShapeFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  template <typename T>
  T* add(T* emitter) {
    technique->addEmitter(emitter);
    emitter->setDynAngle(fixedValue(0.0f));
    emitter->notifyRescaled(Vec3(1.0f, 1.0f, 1.0f));
    emitter->notifyStart();
    return emitter;
  }
  Vec3 emit(PSEmitter* emitter) {
    // The particle is reused, so fields the emitter does not set keep earlier values.
    emitter->initParticleForEmission(&particle);
    return particle.position;
  }

  PSParticleSystem3D* technique;
  PSParticle3D particle;
};

// Width 10 and depth 4 bound x to within 5 and z to within 2 of the origin, and a height of 0
// keeps y exactly 0. 200 draws must reach past 4.5, so the spread covers the width.
TEST_F(ShapeFixture, BoxOfNoHeightEmitsOnAPlane) {
  PSBoxEmitter* box = add(PSBoxEmitter::create());
  box->setWidth(10.0f);
  box->setHeight(0.0f);
  box->setDepth(4.0f);
  float widest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    const Vec3 p = emit(box);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_LE(std::fabs(p.x), 5.0f);
    EXPECT_LE(std::fabs(p.z), 2.0f);
    widest = std::max(widest, std::fabs(p.x));
  }
  EXPECT_GT(widest, 4.5f);
}

// A non-random circle advances its angle by 0.1 before placing, so the first point is at 0.1 rad.
// After 62 emissions the angle is 6.2, and the 63rd reaches 6.3, which wraps by subtracting 2π to
// about 0.017.
TEST_F(ShapeFixture, CircleStepsWrapsAndTurnsOntoItsNormal) {
  PSCircleEmitter* circle = add(PSCircleEmitter::create());
  circle->setRandom(false);
  circle->setRadius(2.0f);
  const Vec3 first = emit(circle);
  EXPECT_NEAR(first.x, 2.0f * std::cos(0.1f), 1e-5f);
  EXPECT_NEAR(first.z, 2.0f * std::sin(0.1f), 1e-5f);
  for (int i = 2; i < 63; ++i) emit(circle);
  EXPECT_GT(circle->getCircleAngle(), 6.0f);
  emit(circle);
  EXPECT_NEAR(circle->getCircleAngle(), 6.3f - 6.2831853f, 1e-4f);

  // Normal straight down: the circle turned half round the x axis.
  circle->setNormal(Vec3(0.0f, -1.0f, 0.0f));
  // A downward normal gives a half turn about x (|x| = 1, w = 0), which mirrors z. After
  // notifyStart the first point is again at 0.1 rad, but with z negated.
  const Quaternion& q = circle->getOrientation();
  EXPECT_NEAR(std::fabs(q.x), 1.0f, 1e-6f);
  EXPECT_NEAR(q.w, 0.0f, 1e-6f);
  circle->notifyStart();
  const Vec3 turned = emit(circle);
  EXPECT_NEAR(turned.x, 2.0f * std::cos(0.1f), 1e-5f);
  EXPECT_NEAR(turned.z, -2.0f * std::sin(0.1f), 1e-5f);

  // Auto direction points outward.
  circle->setAutoDirection(true);
  circle->setDynVelocity(fixedValue(1.0f));
  const Vec3 p = emit(circle);
  // With auto direction and velocity 1, the direction is the position divided by the radius 2, the
  // outward unit vector.
  EXPECT_NEAR(particle.direction.x, p.x / 2.0f, 1e-5f);
  EXPECT_NEAR(particle.direction.z, p.z / 2.0f, 1e-5f);

  // Random points lie on the circle.
  circle->setRandom(true);
  for (int i = 0; i < 50; ++i) EXPECT_NEAR(emit(circle).length(), 2.0f, 1e-4f);
}

// With force emission at rate 3, a request returns the whole 3 whether 2 s or 0.5 s elapsed. 2 s
// past a duration of 1 marks the emitter done. notifyStart restores the circle angle set
// beforehand, re-enables the emitter and allows the burst again.
TEST_F(ShapeFixture, RestartingACircleResetsItsBurstAndDuration) {
  PSCircleEmitter* circle = add(PSCircleEmitter::create());
  circle->setCircleAngle(1.0f);
  circle->setDynEmissionRate(fixedValue(3.0f));
  circle->setForceEmission(true);
  circle->setDynDuration(fixedValue(1.0f));
  circle->notifyStart();
  EXPECT_EQ(circle->calculateRequestedParticles(2.0f), 3u);
  EXPECT_TRUE(circle->isEmitterDone());
  circle->setRandom(false);
  emit(circle);
  circle->notifyStart();
  EXPECT_EQ(circle->getCircleAngle(), 1.0f);
  EXPECT_TRUE(circle->isEnabled());
  EXPECT_EQ(circle->calculateRequestedParticles(0.5f), 3u);
}

// Rate 1000 over 0.01 s asks for particles each frame. The first lands at the line's start, and
// each next one lies further along by a step bounded by the min and max increments times
// 1.7320508. A second run checks that notifyStart rewinds the walk.
TEST_F(ShapeFixture, IncrementalLineStepsOutwardAndStops) {
  PSLineEmitter* line = add(PSLineEmitter::create());
  line->setEnd(Vec3(10.0f, 0.0f, 0.0f));
  line->setMinIncrement(2.0f);
  line->setMaxIncrement(3.0f);
  line->setDynEmissionRate(fixedValue(1000.0f));
  line->notifyRescaled(Vec3(1.0f, 1.0f, 1.0f));
  for (int run = 0; run < 2; ++run) {
    line->notifyStart();
    std::vector<float> xs;
    // The frame cap of 10 stops the loop even if the line never ends.
    for (int frame = 0; frame < 10 && line->calculateRequestedParticles(0.01f) > 0; ++frame) xs.push_back(emit(line).x);
    ASSERT_GE(xs.size(), 3u);
    EXPECT_EQ(xs.front(), 0.0f);
    for (size_t i = 1; i < xs.size(); ++i) {
      EXPECT_GE(xs[i] - xs[i - 1], 2.0f * 1.7320508f - 1e-4f);
      EXPECT_LE(xs[i] - xs[i - 1], 3.0f * 1.7320508f + 1e-4f);
    }
    // The particle that passes the end is placed; nothing follows it.
    EXPECT_GE(xs.back(), 10.0f);
    // Once the end is passed, even a whole second requests nothing until a restart.
    EXPECT_EQ(line->calculateRequestedParticles(1.0f), 0u);
  }

  // Without increments: anywhere between the ends. Of no length: at the
  // emitter, never at an undefined point.
  PSLineEmitter* uniform = add(PSLineEmitter::create());
  uniform->setEnd(Vec3(10.0f, 0.0f, 0.0f));
  for (int i = 0; i < 50; ++i) {
    const Vec3 p = emit(uniform);
    EXPECT_TRUE(p.x >= 0.0f && p.x <= 10.0f && p.y == 0.0f);
  }
  // No end is set, so the line has zero length, and the second emission must still sit at the
  // origin.
  PSLineEmitter* point = add(PSLineEmitter::create());
  point->setMaxIncrement(1.0f);
  point->notifyRescaled(Vec3(1.0f, 1.0f, 1.0f));
  emit(point);
  EXPECT_EQ(emit(point), Vec3());
}

// With no positions nothing is requested. In order, one start yields exactly one particle per
// position, even at rate 100 over a second, and then none.
TEST_F(ShapeFixture, PositionEmitterUsesEachPositionOncePerStartOrAnyAtRandom) {
  PSPositionEmitter* positions = add(PSPositionEmitter::create());
  EXPECT_EQ(positions->calculateRequestedParticles(1.0f), 0u);
  const std::vector<Vec3> list = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, 0.0f, 3.0f)};
  for (const Vec3& p : list) positions->addPosition(p);
  positions->setRandomized(false);
  positions->setDynEmissionRate(fixedValue(100.0f));
  for (int run = 0; run < 2; ++run) {
    positions->notifyStart();
    ASSERT_EQ(positions->calculateRequestedParticles(1.0f), 3u);
    for (const Vec3& p : list) EXPECT_EQ(emit(positions), p);
    EXPECT_EQ(positions->calculateRequestedParticles(1.0f), 0u);
  }

  // Randomised, the last position is as likely as the others.
  positions->setRandomized(true);
  std::set<float> used;
  // The squared lengths 1, 4 and 9 identify the three positions, and 100 random draws must hit all
  // of them.
  for (int i = 0; i < 100; ++i) used.insert(emit(positions).lengthSquared());
  EXPECT_EQ(used, (std::set<float>{1.0f, 4.0f, 9.0f}));
}

TEST_F(ShapeFixture, SphereSurfacePointsLieAtTheRadius) {
  PSSphereSurfaceEmitter* sphere = add(PSSphereSurfaceEmitter::create());
  sphere->setRadius(5.0f);
  sphere->setAutoDirection(true);
  sphere->setDynVelocity(fixedValue(1.0f));
  for (int i = 0; i < 100; ++i) {
    const Vec3 p = emit(sphere);
    EXPECT_NEAR(p.length(), 5.0f, 1e-4f);
    // Velocity 1 and radius 5 make the direction p / 5, the outward unit vector.
    EXPECT_NEAR((particle.direction - p * 0.2f).length(), 0.0f, 1e-5f);
  }
}

TEST_F(ShapeFixture, MeshSurfaceEmitsOnlyFromTriangles) {
  PSMeshSurfaceEmitter* mesh = add(PSMeshSurfaceEmitter::create());
  mesh->setDynEmissionRate(fixedValue(10.0f));
  // Neither a missing mesh name nor a name without triangles yields any requests, so no particle
  // is placed from empty triangle data.
  EXPECT_EQ(mesh->calculateRequestedParticles(1.0f), 0u);
  // A name without triangles: nothing either, rather than particles left
  // wherever their records were.
  mesh->setMeshName("rock");
  ASSERT_NE(mesh->getMeshInfo(), nullptr);
  EXPECT_EQ(mesh->calculateRequestedParticles(1.0f), 0u);

  PSMeshSurfaceEmitter::Triangle triangle;
  triangle.v2 = Vec3(1.0f, 0.0f, 0.0f);
  triangle.v3 = Vec3(0.0f, 1.0f, 0.0f);
  triangle.surfaceNormal = Vec3(0.0f, 0.0f, 1.0f);
  struct DistributionCase {
    uint32_t distribution;
    bool bothTrianglesUsed;
  };
  for (const DistributionCase& c : {DistributionCase{PSMeshSurfaceEmitter::MSD_HETEROGENEOUS_2, true},
                                    // Half-normal round the first: the last only at the cut-off.
                                    DistributionCase{PSMeshSurfaceEmitter::MSD_HOMOGENEOUS, false},
                                    DistributionCase{PSMeshSurfaceEmitter::MSD_EDGE, true}}) {
    SCOPED_TRACE(c.distribution);
    mesh->setDistribution(c.distribution);
    // buildMeshInfo is called before the triangles are assigned, so each case starts from the two
    // identical triangles just set.
    mesh->buildMeshInfo();
    mesh->getMeshInfo()->triangles = {triangle, triangle};
    EXPECT_EQ(mesh->calculateRequestedParticles(1.0f), 10u);
    std::set<size_t> used;
    for (int i = 0; i < 400; ++i) {
      const Vec3 p = emit(mesh);
      used.insert(mesh->getTriangleIndex());
      // Every point lies inside the triangle spanned by the origin and the two unit axes, and
      // MSD_EDGE keeps points on its edges.
      EXPECT_TRUE(p.x >= 0.0f && p.y >= 0.0f && p.x + p.y <= 1.0001f && p.z == 0.0f);
      if (c.distribution == PSMeshSurfaceEmitter::MSD_EDGE) {
        EXPECT_TRUE(p.x == 0.0f || p.y == 0.0f || std::fabs(p.x + p.y - 1.0f) < 1e-5f);
      }
    }
    EXPECT_EQ(used.size() == 2, c.bothTrianglesUsed);
  }

  // Auto direction follows the face normal.
  mesh->setDistribution(PSMeshSurfaceEmitter::MSD_HETEROGENEOUS_2);
  mesh->buildMeshInfo();
  mesh->getMeshInfo()->triangles = {triangle};
  mesh->setAutoDirection(true);
  mesh->setDynVelocity(fixedValue(1.0f));
  emit(mesh);
  // With velocity 1, the direction equals the triangle's surface normal.
  EXPECT_EQ(particle.direction, Vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace kite
