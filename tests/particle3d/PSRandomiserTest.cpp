/*
 * Tests the randomiser affector, which jitters a particle's direction or, with random direction
 * off, its position. The fixture builds a started technique with a test emitter and a randomiser,
 * then steps it frame by frame to see in which frames the jitter lands. Further tests feed
 * particles straight to `processParticle` to check the bounds after a rescale and the handling of
 * frozen particles, and compile script text to check how the keywords fill the fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "ParticleTestComponents.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSRandomiser.h"
#include "support/DirectorEnder.h"

namespace kite {
namespace ps_randomiser_test {

using namespace particle_test;

// A started technique with a randomiser; its test emitter gives one
// long-lived, resting particle in the first frame when asked to.
struct RandomiserFixture : ::testing::Test {
  kite_test::DirectorEnder directorEnder;
  RandomiserFixture() {
    technique = PSParticleSystem3D::create();
    // Retained so the technique outlives the autorelease pool that the destructor clears; the
    // release there balances this.
    technique->retain();
    emitter = TestEmitter::create(nullptr, "e");
    emitter->once = true;
    // 100 seconds outlasts every test here: the longest runs 4 × 0.25 = 1 second.
    emitter->timeToLive = 100.0f;
    technique->addEmitter(emitter);
    randomiser = PSRandomiser::create();
    // With non-zero deviations and the default random-direction mode, each step frame changes the
    // direction, which `jitterFrames` watches.
    randomiser->setMaxDeviationX(1.0f);
    randomiser->setMaxDeviationY(1.0f);
    technique->addAffector(randomiser);
    technique->startParticleSystem();
  }
  ~RandomiserFixture() override {
    technique->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
  }
  PSParticle3D* particle() { return static_cast<PSParticle3D*>(technique->getParticlePool().getFirstActive()); }
  // The frames, counted from 1, in which the particle's direction changed.
  std::vector<int> jitterFrames(int frames, float dt) {
    std::vector<int> jittered;
    // Starts at zero, so frame 1 counts as jittered once the first step gives the new particle a
    // non-zero direction.
    Vec3 direction;
    for (int frame = 1; frame <= frames; ++frame) {
      technique->update(dt);
      if (particle()->direction != direction) jittered.push_back(frame);
      direction = particle()->direction;
    }
    return jittered;
  }

  PSParticleSystem3D* technique;
  TestEmitter* emitter;
  PSRandomiser* randomiser;
};

TEST_F(RandomiserFixture, JittersOnceEveryTimeStep) {
  emitter->perFrame = 1;
  // At 1/60 s per frame, six frames add up to the 0.1 step, so jitter falls on frames 1, 7, 13 and
  // so on.
  randomiser->setTimeStep(0.1f);
  // The first frame, then every sixth at 60 frames per second.
  EXPECT_EQ(jitterFrames(30, 1.0f / 60.0f), (std::vector<int>{1, 7, 13, 19, 25}));
}

TEST_F(RandomiserFixture, FramesLongerThanTheStepAllJitterAndTheTimeGrows) {
  emitter->perFrame = 1;
  randomiser->setTimeStep(0.1f);
  EXPECT_EQ(jitterFrames(4, 0.25f), (std::vector<int>{1, 2, 3, 4}));
  // 0.1 + 4 × (0.25 - 0.1).
  EXPECT_NEAR(randomiser->getTimeSinceLastUpdate(), 0.7f, 1e-5f);
}

// No `perFrame` is set here, so nothing is emitted and the randomiser has no particle to process.
TEST_F(RandomiserFixture, NoTimePassesWithoutParticles) {
  randomiser->setTimeStep(0.1f);
  for (int frame = 0; frame < 5; ++frame) technique->update(0.25f);
  // `setTimeStep` also sets the time since the last update to the step (0.5 and 0.5 in the keyword
  // test), and five frames of 0.25 leave it there.
  EXPECT_EQ(randomiser->getTimeSinceLastUpdate(), 0.1f);
  // The first frame is a step frame whatever the step.
  EXPECT_TRUE(PSRandomiser::create()->isUpdate());
}

TEST_F(RandomiserFixture, PositionJitterFollowsTheScaleAndSparesFrozenParticles) {
  struct Case {
    std::string what;
    bool frozen;
    Vec3 deviation;
  };
  for (const Case& c : {Case{"moving", false, Vec3(1, 2, 0)}, Case{"frozen", true, Vec3(1, 2, 0)},
                        Case{"no deviation", false, Vec3()}}) {
    PSRandomiser* shaker = PSRandomiser::create();
    // With random direction off, the deviation moves the position and leaves the direction at
    // zero.
    shaker->setRandomDirection(false);
    shaker->setMaxDeviationX(c.deviation.x);
    shaker->setMaxDeviationY(c.deviation.y);
    shaker->setMaxDeviationZ(c.deviation.z);
    // The rescale widens the x bound to 1 × 10 = 10 and keeps y at 2 × 1 = 2, which the checks
    // below use.
    shaker->notifyRescaled(Vec3(10.0f, 1.0f, 1.0f));
    // A fixed seed makes the ten draws the same on every run.
    std::srand(5);
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
      // A fresh particle at the origin each time, so each check bounds a single jitter.
      PSParticle3D p;
      p.frozen = c.frozen;
      shaker->processParticle(&p, 0.1f, i == 0);
      EXPECT_LE(std::abs(p.position.x), 10.0f) << c.what;
      EXPECT_LE(std::abs(p.position.y), 2.0f) << c.what;
      EXPECT_EQ(p.position.z, 0.0f) << c.what;
      EXPECT_EQ(p.direction, Vec3()) << c.what;
      moved = moved || p.position != Vec3();
    }
    // Only the non-zero deviation on a particle that is not frozen may move the position.
    EXPECT_EQ(moved, c.deviation != Vec3() && !c.frozen) << c.what;
  }

  // Direction jitter reaches frozen particles too.
  PSRandomiser* wanderer = PSRandomiser::create();
  wanderer->setMaxDeviationZ(3.0f);
  PSParticle3D frozen;
  frozen.frozen = true;
  std::srand(5);
  // This randomiser keeps the default random-direction mode, so the frozen flag does not stop it.
  wanderer->processParticle(&frozen, 0.1f, true);
  EXPECT_NE(frozen.direction.z, 0.0f);
  EXPECT_LE(std::abs(frozen.direction.z), 3.0f);
}

using RandomiserScriptFixture = affector_test::AffectorScriptFixture;

// The plain keywords and their `rand_aff_` forms both fill the fields, and the time step also
// seeds the time since the last update.
TEST_F(RandomiserScriptFixture, KeywordsSetTheFields) {
  auto* randomiser = affectorOf<PSRandomiser>(
      "affector Randomiser { max_deviation_x 1\n rand_aff_max_deviation_y 2\n max_deviation_z 3\n"
      " rand_aff_time_step 0.5\n use_direction false }");
  ASSERT_NE(randomiser, nullptr);
  EXPECT_EQ(randomiser->getMaxDeviationX(), 1.0f);
  EXPECT_EQ(randomiser->getMaxDeviationY(), 2.0f);
  EXPECT_EQ(randomiser->getMaxDeviationZ(), 3.0f);
  EXPECT_EQ(randomiser->getTimeStep(), 0.5f);
  EXPECT_EQ(randomiser->getTimeSinceLastUpdate(), 0.5f);
  EXPECT_FALSE(randomiser->isRandomDirection());

  // A non-numeric deviation leaves x at 0, a step given two values leaves the step at 0, and a
  // bare `rand_aff_direction` ends with random direction on.
  randomiser =
      affectorOf<PSRandomiser>("affector Randomiser { max_deviation_x wide\n time_step 1 2\n rand_aff_direction }");
  ASSERT_NE(randomiser, nullptr);
  EXPECT_EQ(randomiser->getMaxDeviationX(), 0.0f);
  EXPECT_EQ(randomiser->getTimeStep(), 0.0f);
  EXPECT_TRUE(randomiser->isRandomDirection());
}

}  // namespace ps_randomiser_test
}  // namespace kite
