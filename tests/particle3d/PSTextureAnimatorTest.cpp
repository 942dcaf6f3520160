/*
 * Tests a texture animator that picks each particle's texture frame from a start and end index,
 * and the script translation that configures it. Emission sets a particle's first frame and its
 * own step. After that, each frame runs preUpdateAffector and then affectParticle, which advances
 * textureCoordsCurrent by loop, up-and-down or random rules. When an animation time step is set,
 * one shared clock drives every particle, whatever its life. The last test reads the settings from
 * script text and copies them with copyAttributesTo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AffectorTestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/RandomHelper.h"
#include "particle3d/script/PSParticle3D.h"
#include "particle3d/script/PSParticleSystem3D.h"
#include "particle3d/script/PSTextureAnimator.h"
#include "particle3d/script/PSTranslateManager.h"

namespace kite {
namespace {


struct AnimatorFixture : ::testing::Test {
  // Animators made with create() are autoreleased; clearing the pool frees them between tests.
  ~AnimatorFixture() override { PoolManager::getInstance()->getCurrentPool()->clear(); }

  static PSTextureAnimator* animator(uint32_t type, uint16_t start, uint16_t end) {
    PSTextureAnimator* animator = PSTextureAnimator::create();
    animator->setTextureAnimationType(type);
    animator->setTextureCoordsStart(start);
    animator->setTextureCoordsEnd(end);
    // Random start is off so that emission puts the particle on the start frame and the expected
    // sequences are exact.
    animator->setStartRandom(false);
    return animator;
  }
  // The frame after each of `frames` steps of `dt`.
  static std::vector<int> frames(PSTextureAnimator* animator, PSParticle3D* particle, int frames, float dt) {
    std::vector<int> shown;
    for (int i = 0; i < frames; ++i) {
      // Same order as a frame: the animator's clock moves first, then the particle reads it.
      animator->preUpdateAffector(dt);
      animator->affectParticle(particle, dt);
      shown.push_back(particle->textureCoordsCurrent);
    }
    return shown;
  }
};

TEST_F(AnimatorFixture, PerParticleStepsSpreadTheFramesOverTheLife) {
  struct Case {
    std::string what;
    uint32_t type;
    uint16_t start, end;
    float life;
    float dt;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      // 2 s over 4 frames: a frame each 0.5 s, then round again.
      {"loop", PSTextureAnimator::TAT_LOOP, 0, 3, 2.0f, 0.25f, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0}},
      // 7 s over 0 1 2 3 2 1 0: a frame each second.
      {"up and down", PSTextureAnimator::TAT_UP_DOWN, 0, 3, 7.0f, 0.5f,
       {0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0}},
      {"single frame loop", PSTextureAnimator::TAT_LOOP, 0, 0, 1.0f, 0.75f, {0, 0, 0, 0}},
      {"single frame up and down", PSTextureAnimator::TAT_UP_DOWN, 0, 0, 1.0f, 0.75f, {0, 0, 0, 0}},
      // An end below the start is the start: one frame.
      {"end below start", PSTextureAnimator::TAT_LOOP, 3, 1, 1.0f, 0.75f, {3, 3, 3, 3}},
      {"end below start, up and down", PSTextureAnimator::TAT_UP_DOWN, 3, 1, 1.0f, 0.75f, {3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    PSTextureAnimator* animator = AnimatorFixture::animator(c.type, c.start, c.end);
    PSParticle3D particle;
    // Both lives are set because a per-particle step is derived from the life and the frame count.
    // For example, 2 s over 4 looping frames gives 0.5 s per frame, so with 0.25 s updates each
    // frame shows twice.
    particle.timeToLive = particle.totalTimeToLive = c.life;
    animator->initParticleForEmission(&particle);
    // With random start off, the first frame at emission is the start index.
    EXPECT_EQ(particle.textureCoordsCurrent, c.start) << c.what;
    EXPECT_EQ(frames(animator, &particle, static_cast<int>(c.expected.size()), c.dt), c.expected) << c.what;
  }
}

TEST_F(AnimatorFixture, UpAndDownAtTheEndStepsDownFirst) {
  PSTextureAnimator* animator = AnimatorFixture::animator(PSTextureAnimator::TAT_UP_DOWN, 1, 3);
  animator->setAnimationTimeStep(0.1f);
  PSParticle3D particle;
  // The particle is placed by hand on the end frame, skipping emission, to check that up-and-down
  // then turns downward, bounces at 1 and climbs again.
  particle.textureCoordsCurrent = 3;
  EXPECT_EQ(frames(animator, &particle, 6, 0.15f), (std::vector<int>{2, 1, 2, 3, 2, 1}));
}

TEST_F(AnimatorFixture, SharedClockKeepsParticlesInStep) {
  PSTextureAnimator* animator = AnimatorFixture::animator(PSTextureAnimator::TAT_LOOP, 2, 4);
  // A set time step means a shared clock, so particles of 1 s and 9 s life must show the same
  // frame.
  animator->setAnimationTimeStep(0.25f);
  PSParticle3D young;
  PSParticle3D old;
  young.timeToLive = 1.0f;
  old.timeToLive = 9.0f;
  animator->initParticleForEmission(&young);
  animator->initParticleForEmission(&old);
  std::vector<int> shown;
  for (int i = 0; i < 8; ++i) {
    animator->preUpdateAffector(0.2f);
    animator->affectParticle(&young, 0.2f);
    animator->affectParticle(&old, 0.2f);
    EXPECT_EQ(young.textureCoordsCurrent, old.textureCoordsCurrent);
    shown.push_back(young.textureCoordsCurrent);
  }
  // The 0.2 s updates do not line up with the 0.25 s step, so the frame sometimes holds and 2
  // shows twice in a row midway; the loop wraps from 4 back to 2.
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 2, 2, 3, 4, 2}));
}

TEST_F(AnimatorFixture, RandomFramesStayInRange) {
  // A fixed seed keeps the 200 random draws repeatable, so every frame from 2 to 5 is seen.
  RandomHelper::getEngine().seed(5);
  PSTextureAnimator* animator = AnimatorFixture::animator(PSTextureAnimator::TAT_RANDOM, 2, 5);
  animator->setStartRandom(true);
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 200; ++i) {
    PSParticle3D particle;
    particle.timeToLive = 2.0f;
    animator->initParticleForEmission(&particle);
    ASSERT_GE(particle.textureCoordsCurrent, 2);
    ASSERT_LE(particle.textureCoordsCurrent, 5);
    ++seen[particle.textureCoordsCurrent];
    // Its step is the whole life: the emission frame stays.
    EXPECT_EQ(particle.textureAnimationTimeStep, 2.0f);
  }
  for (int frame = 2; frame <= 5; ++frame) EXPECT_GT(seen[frame], 0) << frame;

  // A one-frame range (0 to 0) must stay on frame 0 even with random frames and a short step.
  PSTextureAnimator* single = AnimatorFixture::animator(PSTextureAnimator::TAT_RANDOM, 0, 0);
  single->setStartRandom(true);
  single->setAnimationTimeStep(0.1f);
  PSParticle3D particle;
  single->initParticleForEmission(&particle);
  EXPECT_EQ(frames(single, &particle, 5, 0.2f), (std::vector<int>{0, 0, 0, 0, 0}));
}

using AnimatorTranslationFixture = affector_test::AffectorScriptFixture;

TEST_F(AnimatorTranslationFixture, TranslationAndCopy) {
  PSParticleSystem3D* technique = this->technique(
      "affector TextureAnimator { time_step_animation 0.2\n texture_coords_start 70000\n"
      " end_texture_coords_range 7\n texture_animation_type up_down\n texture_animation_type bounce\n"
      " texture_start_random false }");
  ASSERT_EQ(technique->getAffectors().size(), 1u);
  auto* animator = dynamic_cast<PSTextureAnimator*>(technique->getAffectors().front());
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->isAnimationTimeStepSet());
  EXPECT_FLOAT_EQ(animator->getAnimationTimeStep(), 0.2f);
  // The start is stored as 16 bits, so 70000 reads back as 70000 − 65536 = 4464.
  EXPECT_EQ(animator->getTextureCoordsStart(), 70000 % 65536);
  EXPECT_EQ(animator->getTextureCoordsEnd(), 7);
  // Of the two texture_animation_type lines, up_down is kept; the later "bounce" does not change
  // it.
  EXPECT_EQ(animator->getTextureAnimationType(), uint32_t(PSTextureAnimator::TAT_UP_DOWN));
  EXPECT_FALSE(animator->isStartRandom());

  PSTextureAnimator* copy = PSTextureAnimator::create();
  // The copy must carry the set flag of the time step as well as the start, end, type and
  // random-start setting.
  animator->copyAttributesTo(copy);
  EXPECT_TRUE(copy->isAnimationTimeStepSet());
  EXPECT_EQ(copy->getTextureCoordsStart(), animator->getTextureCoordsStart());
  EXPECT_EQ(copy->getTextureCoordsEnd(), 7);
  EXPECT_EQ(copy->getTextureAnimationType(), uint32_t(PSTextureAnimator::TAT_UP_DOWN));
  EXPECT_FALSE(copy->isStartRandom());
}

}  // namespace
}  // namespace kite
