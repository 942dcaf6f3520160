/*
 * Tests the affectors that move particles towards a line, a flock centre, a path, the previous
 * particle, or by matching velocity. Most tests drive an affector by hand, calling
 * preUpdateAffector, then processParticle with the first-of-pass flag, then postUpdateAffector, on
 * the Row helper or on loose particles. The followers and the align affector read the particle
 * processed just before, so the order of calls matters. MotionTechniqueFixture instead runs a real
 * started technique with a test emitter, to check time stepping and the order of the pool's walk.
 * The last test compiles affector blocks and reads back the stored keywords, including the
 * defaults kept for malformed values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "ParticleTestComponents.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSAlignAffector.h"
#include "particle3d/script/PSFlockCenteringAffector.h"
#include "particle3d/script/PSLineAffector.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleFollower.h"
#include "particle3d/script/PSPathFollower.h"
#include "particle3d/script/PSVelocityMatchingAffector.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace ps_motion_affector_test {

using namespace particle_test;

void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Twenty particles along x, each emitted 5 above where it is now.
struct Row {
  // Particle i starts at (i, 0, 0) with initial position (i, 5, 0), so moved particles and targets
  // can be told apart by index.
  Row() {
    for (int i = 0; i < 20; ++i) {
      particles.emplace_back(new PSParticle3D());
      particles.back()->position = Vec3(float(i), 0.0f, 0.0f);
      particles.back()->initialPosition = Vec3(float(i), 5.0f, 0.0f);
    }
  }
  // One frame over every particle, the first one starting the pass.
  void pass(PSAffector* affector, float dt) {
    affector->preUpdateAffector(dt);
    // Only index 0 carries the first-of-pass flag, which affectors use to reset per-pass state.
    for (size_t i = 0; i < particles.size(); ++i) affector->processParticle(particles[i].get(), dt, i == 0);
    affector->postUpdateAffector(dt);
  }

  // The Row owns its particles through unique_ptr; resize() drops the extra ones.
  std::vector<std::unique_ptr<PSParticle3D>> particles;
};

struct MotionFixture : ::testing::Test {
  ~MotionFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(MotionFixture, LineDriftsTowardsADiscAboutTheStartPoint) {
  struct Case {
    std::string what;
    float drift;
    Vec3 end;
  };
  for (const Case& c : {Case{"drift 0", 0.0f, Vec3(0, 0, 1)}, Case{"drift 1", 1.0f, Vec3(0, 0, 1)},
                        Case{"drift 1, default end", 1.0f, Vec3()}, Case{"drift 0.5", 0.5f, Vec3(0, 0, 1)}}) {
    Row fresh;
    PSLineAffector* line = PSLineAffector::create();
    line->setDrift(c.drift);
    line->setEnd(c.end);
    line->setMaxDeviation(2.0f);
    // Reseeding std::rand before each case keeps the count of moved particles the same from run to
    // run.
    std::srand(11);
    // A new affector's first frame is a step frame.
    fresh.pass(line, 0.01f);
    int moved = 0;
    for (size_t i = 0; i < fresh.particles.size(); ++i) {
      const PSParticle3D& p = *fresh.particles[i];
      const Vec3 was(float(i), 0.0f, 0.0f);
      // Unmoved particles are skipped, so the division by drift below never runs in the drift-0
      // case.
      if (p.position == was) continue;
      ++moved;
      EXPECT_NE(i, 0u) << c.what << ": the first particle of a pass stays";
      // drift × target + (1 − drift) × position, the target on the disc.
      const Vec3 target = (p.position - was * (1.0f - c.drift)) / c.drift;
      const Vec3 offset = target - p.initialPosition;
      EXPECT_NEAR(offset.z, 0.0f, 1e-4f) << c.what;
      // A deviation of at most 2 on each axis gives a largest offset length of 2√3.
      EXPECT_LE(offset.length(), 2.0f * std::sqrt(3.0f) + 1e-4f) << c.what;
      // With the default end of zero the target is the initial position itself.
      if (c.end == Vec3()) expectNear(target, p.initialPosition, c.what);
    }
    if (c.drift == 0.0f) {
      EXPECT_EQ(moved, 0) << c.what;
    } else {
      // Some particles move and some stay, and the first of the pass always stays.
      EXPECT_GT(moved, 3) << c.what;
      EXPECT_LT(moved, 19) << c.what;
    }
    // Not a step frame: nothing moves.
    const Vec3 before = fresh.particles[5]->position;
    fresh.pass(line, 0.01f);
    EXPECT_EQ(fresh.particles[5]->position, before) << c.what;
  }
}

TEST_F(MotionFixture, LineScalesItsDeviationByTheScaleLength) {
  PSLineAffector* line = PSLineAffector::create();
  line->setMaxDeviation(2.0f);
  // The scale (0, 3, 4) has length 5, so the deviation becomes 2 × 5 = 10, while the affector's
  // own scale stays (1, 1, 1).
  line->notifyRescaled(Vec3(0.0f, 3.0f, 4.0f));
  EXPECT_EQ(line->getScaledMaxDeviation(), 10.0f);
  EXPECT_EQ(line->getAffectorScale(), Vec3(1.0f, 1.0f, 1.0f));
  line->setMaxDeviation(3.0f);
  // A later setMaxDeviation scales by the affector scale, of length √3, and not by the notified
  // one.
  EXPECT_FLOAT_EQ(line->getScaledMaxDeviation(), 3.0f * std::sqrt(3.0f));
}

// A started technique whose test emitter gives one long-lived particle in
// the first frame (or none).
struct MotionTechniqueFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  explicit MotionTechniqueFixture() {
    technique = PSParticleSystem3D::create();
    // The technique is retained because the pool is cleared in the destructor; it is released
    // there first.
    technique->retain();
    emitter = TestEmitter::create(nullptr, "e");
    emitter->once = true;
    emitter->timeToLive = 100.0f;
    technique->addEmitter(emitter);
  }
  ~MotionTechniqueFixture() override {
    technique->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
  PSParticle3D* firstLive() { return static_cast<PSParticle3D*>(technique->getParticlePool().getFirstActive()); }

  PSParticleSystem3D* technique;
  TestEmitter* emitter;
};

TEST_F(MotionTechniqueFixture, LineTimeStepsOnlyWhileParticlesLive) {
  PSLineAffector* line = PSLineAffector::create();
  technique->addAffector(line);
  technique->startParticleSystem();
  // The emitter gives nothing at first, and with no live particle the line's timer does not
  // advance.
  technique->update(0.35f);
  EXPECT_EQ(line->getTimeSinceLastUpdate(), 0.0f) << "no particle yet";

  emitter->perFrame = 1;
  technique->update(0.35f);
  // The default 0.1 step is taken three times out of 0.35, leaving 0.05.
  EXPECT_NEAR(line->getTimeSinceLastUpdate(), 0.05f, 1e-6f);
  EXPECT_FALSE(line->isUpdate()) << "cleared after the pass";

  // A step of 0 makes every frame a step frame instead of never ending.
  line->setTimeStep(0.0f);
  line->preUpdateAffector(0.1f);
  EXPECT_TRUE(line->isUpdate());
  EXPECT_EQ(line->getTimeSinceLastUpdate(), 0.0f);
  // Far more steps than frames are taken off at once.
  line->setTimeStep(1e-6f);
  // 1000 s over a 1e-6 step is a billion steps, removed at once, leaving at most one step.
  line->preUpdateAffector(1000.0f);
  EXPECT_LE(line->getTimeSinceLastUpdate(), 1e-6f);
}

TEST_F(MotionTechniqueFixture, FollowersTrailTheParticleBeforeThemInTheTechniquesWalk) {
  PSParticleFollower* follower = PSParticleFollower::create();
  technique->addAffector(follower);
  emitter->perFrame = 3;
  technique->startParticleSystem();
  technique->update(0.1f);
  std::vector<PSParticle3D*> walk;
  // This collects the order in which the technique walks its pool, which is the order the follower
  // sees.
  for (Particle3D* p = technique->getParticlePool().getFirstActive(); p != nullptr; p = ParticlePool::getNextInList(p))
    walk.push_back(static_cast<PSParticle3D*>(p));
  ASSERT_EQ(walk.size(), 3u);
  for (size_t i = 0; i < walk.size(); ++i) walk[i]->position = Vec3(20.0f * float(i), 0.0f, 0.0f);
  technique->update(0.1f);
  // Each pulled to 9.999 from the one before it, the first left alone.
  for (size_t i = 0; i < walk.size(); ++i) EXPECT_NEAR(walk[i]->position.x, 9.999f * float(i), 1e-3f) << i;
}

TEST_F(MotionFixture, FlockDrawsTowardsLastFramesCentre) {
  PSFlockCenteringAffector* flock = PSFlockCenteringAffector::create();
  flock->setPosition(Vec3(0.0f, 4.0f, 0.0f));
  Row row;
  // Only the first two particles of the row are kept.
  row.particles.resize(2);
  row.particles[0]->position = Vec3(0.0f, 0.0f, 0.0f);
  row.particles[1]->position = Vec3(2.0f, 0.0f, 0.0f);
  // First frame: towards the affector.
  row.pass(flock, 0.5f);
  expectNear(row.particles[0]->direction, Vec3(0.0f, 2.0f, 0.0f), "first frame");
  expectNear(row.particles[1]->direction, Vec3(-1.0f, 2.0f, 0.0f), "first frame");
  // Then towards (1, 0, 0), in proportion to the distance.
  for (auto& p : row.particles) p->direction = Vec3();
  // The centre is last frame's average of (0, 0, 0) and (2, 0, 0), giving offsets of ±1 times 0.5.
  row.pass(flock, 0.5f);
  EXPECT_EQ(flock->getAverage(), Vec3(1.0f, 0.0f, 0.0f));
  expectNear(row.particles[0]->direction, Vec3(0.5f, 0.0f, 0.0f), "second frame");
  expectNear(row.particles[1]->direction, Vec3(-0.5f, 0.0f, 0.0f), "second frame");
}

TEST_F(MotionFixture, FollowerPullsOntoTheMinimumDistance) {
  struct Case {
    std::string what;
    float minDistance;
    float maxDistance;
    Vec3 follower;
    Vec3 expected;
  };
  const float max = PSParticleFollower::DEFAULT_MAX_DISTANCE;
  const std::vector<Case> cases = {
      // s = 3 × 0.3333.
      {"20 away", 10.0f, max, Vec3(20, 0, 0), Vec3(9.999f, 0, 0)},
      {"5 away", 10.0f, max, Vec3(0, 5, 0), Vec3(0, 5, 0)},
      {"beyond the maximum", 10.0f, 15.0f, Vec3(20, 0, 0), Vec3(20, 0, 0)},
      {"coinciding, negative minimum", -1.0f, max, Vec3(), Vec3()},
  };
  for (const Case& c : cases) {
    PSParticleFollower* follower = PSParticleFollower::create();
    follower->setMinDistance(c.minDistance);
    follower->setMaxDistance(c.maxDistance);
    PSParticle3D leader;
    PSParticle3D trailing;
    trailing.position = c.follower;
    // The leader is processed first with the first-of-pass flag and is never moved; the trailing
    // one is measured against it.
    follower->processParticle(&leader, 0.1f, true);
    follower->processParticle(&trailing, 0.1f, false);
    expectNear(trailing.position, c.expected, c.what);
    EXPECT_EQ(leader.position, Vec3()) << c.what;
  }
  uint32_t bits = 0;
  // This pins the exact bit pattern of DEFAULT_MAX_DISTANCE.
  std::memcpy(&bits, &max, sizeof bits);
  EXPECT_EQ(bits, 0x7F7FFFEEu);
}

TEST_F(MotionFixture, PathFollowerTracesTheSplineOverTheLife) {
  struct Case {
    std::string what;
    Vec3 scale;
    Vec3 rise;
  };
  for (const Case& c :
       {Case{"unscaled", Vec3(1, 1, 1), Vec3(0, 10, 0)}, Case{"scaled", Vec3(1, 2, 1), Vec3(0, 20, 0)}}) {
    PSPathFollower* path = PSPathFollower::create();
    path->addPoint(Vec3(0.0f, 0.0f, 0.0f));
    path->addPoint(Vec3(0.0f, 10.0f, 0.0f));
    path->notifyRescaled(c.scale);
    PSParticle3D particle;
    // A life of 2 s over twenty 0.1 s frames walks the spline from 0 to 1.
    particle.totalTimeToLive = particle.timeToLive = 2.0f;
    const float dt = 0.1f;
    for (int frame = 0; frame < 20; ++frame) {
      const Vec3 before = particle.position;
      const float elapsed = 2.0f - particle.timeToLive;
      path->processParticle(&particle, dt, frame == 0);
      const PSSimpleSpline& spline = path->getSpline();
      // The fraction is the elapsed share of the life, clamped at 1, and each frame moves by the
      // spline difference times the y scale.
      const float to = std::min((elapsed + dt) / 2.0f, 1.0f);
      const float expectedStep = (spline.interpolate(to) - spline.interpolate(elapsed / 2.0f)).y * c.scale.y;
      EXPECT_NEAR(particle.position.y - before.y, expectedStep, 1e-4f) << c.what << " frame " << frame;
      particle.timeToLive -= dt;
    }
    // The path ends at (0, 10, 0), and at (0, 20, 0) with y scaled by 2.
    expectNear(particle.position, c.rise, c.what, 1e-3f);
  }

  // No points, or no life to share: nothing moves.
  PSPathFollower* empty = PSPathFollower::create();
  PSParticle3D still;
  empty->processParticle(&still, 0.1f, true);
  EXPECT_EQ(still.position, Vec3());
  empty->addPoint(Vec3(0.0f, 0.0f, 0.0f));
  empty->addPoint(Vec3(0.0f, 10.0f, 0.0f));
  still.totalTimeToLive = still.timeToLive = 0.0f;
  // With a life of zero the fraction has nothing to divide by, and the particle stays put.
  empty->processParticle(&still, 0.0f, true);
  EXPECT_EQ(still.position, Vec3());
}

TEST_F(MotionFixture, AlignTurnsTowardsThePreviousParticle) {
  PSAlignAffector* align = PSAlignAffector::create();
  align->setResize(true);
  PSParticle3D first;
  first.position = Vec3(1.0f, 0.0f, 0.0f);
  first.orientation = Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
  PSParticle3D second;
  second.position = Vec3(1.0f, 4.0f, 0.0f);
  second.orientation = Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
  align->processParticle(&first, 0.1f, true);
  align->processParticle(&second, 0.1f, false);
  // The first is aligned with itself.
  EXPECT_EQ(first.orientation, Quaternion(0.0f, 0.0f, 0.0f, 0.5f));
  // The vector first − second = (0, −4, 0), normalised, becomes the x, y, z parts while w 0.9 is
  // kept. The distance 4 becomes the height, and half of it the radius.
  EXPECT_EQ(second.orientation, Quaternion(0.0f, -1.0f, 0.0f, 0.9f));
  EXPECT_FLOAT_EQ(second.height, 4.0f);
  EXPECT_FLOAT_EQ(second.radius, 2.0f);
  EXPECT_TRUE(second.ownDimensions);

  PSAlignAffector* plain = PSAlignAffector::create();
  PSParticle3D third;
  third.position = Vec3(1.0f, 0.0f, 3.0f);
  // Without resize, the third particle is aligned to (0, 0, −3) normalised from first, and its
  // height stays at 1.
  plain->processParticle(&first, 0.1f, true);
  plain->processParticle(&third, 0.1f, false);
  EXPECT_EQ(third.height, 1.0f);
  EXPECT_EQ(third.orientation, Quaternion(0.0f, 0.0f, -1.0f, 1.0f));
}

using MotionScriptFixture = affector_test::AffectorScriptFixture;

TEST_F(MotionScriptFixture, KeywordsSetTheFields) {
  auto* line = affectorOf<PSLineAffector>(
      "affector Line { max_deviation 3\n line_aff_time_step 0.5\n end 0 1 0\n line_aff_drift 0.25 }");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getMaxDeviation(), 3.0f);
  EXPECT_EQ(line->getTimeStep(), 0.5f);
  EXPECT_EQ(line->getEnd(), Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(line->getDrift(), 0.25f);

  auto* follower =
      affectorOf<PSParticleFollower>("affector ParticleFollower { follower_min_distance 2\n max_distance 8 }");
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->getMinDistance(), 2.0f);
  EXPECT_EQ(follower->getMaxDistance(), 8.0f);

  auto* path = affectorOf<PSPathFollower>(
      "affector PathFollower { path_follower_point 0 0 0\n path_follower_point 0 5 0\n path_follower_point 1 2\n"
      " path_follower_point 0 10 0 }");
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->getSpline().getNumPoints(), 3);
  EXPECT_EQ(path->getSpline().getPoint(2), Vec3(0.0f, 10.0f, 0.0f));

  auto* align = affectorOf<PSAlignAffector>("affector Align { align_aff_resize true }");
  ASSERT_NE(align, nullptr);
  EXPECT_TRUE(align->isResize());

  // Velocity matching takes only its radius; flock centering nothing.
  auto* matching =
      affectorOf<PSVelocityMatchingAffector>("affector VelocityMatching { velocity_matching_radius 7\n friction 2 }");
  ASSERT_NE(matching, nullptr);
  EXPECT_EQ(matching->getRadius(), 7.0f);
  EXPECT_NE(affectorOf<PSFlockCenteringAffector>("affector FlockCentering { radius 7 }"), nullptr);

  // Each malformed value leaves its default: end stays zero, drift stays 0, and the time step
  // stays 0.1.
  line = affectorOf<PSLineAffector>("affector Line { end 1 2\n drift far\n time_step }");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getEnd(), Vec3());
  EXPECT_EQ(line->getDrift(), 0.0f);
  EXPECT_EQ(line->getTimeStep(), 0.1f);
}

}  // namespace ps_motion_affector_test
}  // namespace kite
