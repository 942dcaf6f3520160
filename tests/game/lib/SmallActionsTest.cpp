// The loading-bar and ellipse actions, the game clock and the random
// functions with injected sources.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdlib>

#include "EllipseAction.h"
#include "ZQLoadingBarFromTo.h"
#include "ZQUtils.h"
#include "game/InjectedClockAndRandom.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "ui/LoadingBar.h"
#include "support/DirectorEnder.h"

namespace small_actions_test {

using game_test_support::InjectedClockAndRandom;

// DirectorEnder lives as long as the fixture, and TearDown empties the autorelease pool so each
// test frees the nodes and actions it created.
class SmallActionsTest : public ::testing::Test {
  kite_test::DirectorEnder directorEnder;
 protected:
  void TearDown() override { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(SmallActionsTest, LoadingBarRunsFromOnePercentToTheOther) {
  auto* bar = kite::ui::LoadingBar::create();
  ASSERT_NE(bar, nullptr);
  bar->setPercent(55);
  // The arguments are the duration in seconds, the start percent and the end percent.
  ZQLoadingBarFromTo* action = ZQLoadingBarFromTo::create(0.2f, 0, 80);
  ASSERT_NE(action, nullptr);
  EXPECT_FLOAT_EQ(action->getDuration(), 0.2f);
  EXPECT_EQ(action->reverse(), nullptr);

  action->startWithTarget(bar);
  // startWithTarget already sets the start value, overwriting the 55 set above.
  EXPECT_FLOAT_EQ(bar->getPercent(), 0);  // before any update
  const struct {
    float t, percent;
  } steps[] = {{0, 0}, {0.5f, 40}, {1, 80}};
  // The percent moves linearly: t = 0.5 gives 0 + 0.5 × (80 − 0) = 40.
  for (const auto& s : steps) {
    action->update(s.t);
    EXPECT_FLOAT_EQ(bar->getPercent(), s.percent) << "t " << s.t;
  }

  // The clone runs the same way, here driven by frame time.
  ZQLoadingBarFromTo* copy = action->clone();
  ASSERT_NE(copy, nullptr);
  bar->runAction(copy);
  EXPECT_FLOAT_EQ(bar->getPercent(), 0);
  // The first step(0) only starts the clock. 0.1 s is half of 0.2, giving 40. A further 0.2 s
  // makes 0.3 s, which clamps to the end value 80 and finishes the action.
  copy->step(0);
  copy->step(0.1f);
  EXPECT_NEAR(bar->getPercent(), 40, 1e-3);
  copy->step(0.2f);
  EXPECT_FLOAT_EQ(bar->getPercent(), 80);
  EXPECT_TRUE(copy->isDone());
  bar->stopAllActions();  // the action manager would keep the bar alive
}

TEST_F(SmallActionsTest, LoadingBarActionLeavesOtherTargetsAlone) {
  auto* node = kite::Node::create();
  ZQLoadingBarFromTo* action = ZQLoadingBarFromTo::create(1, 10, 20);
  // The target is a plain Node, not a LoadingBar, so update leaves it alone and its position stays
  // at zero.
  action->startWithTarget(node);
  action->update(0.5f);
  EXPECT_EQ(node->getPosition(), kite::Vec2::ZERO);
}

TEST_F(SmallActionsTest, EllipseFollowsItsArc) {
  EllipseConfig config;
  config.centreX = 640;
  config.centreY = 100;
  config.aLength = 280;
  config.cLength = 100;
  config.startFraction = 0;
  config.sweepFraction = 0.25f;
  EllipseAction* action = EllipseAction::create(2, config);
  ASSERT_NE(action, nullptr);
  // This action has no clone and no reverse; both calls return null.
  EXPECT_EQ(action->clone(), nullptr);
  EXPECT_EQ(action->reverse(), nullptr);
  action->update(0.5f);  // no target: nothing happens

  auto* node = kite::Node::create();
  action->startWithTarget(node);
  const struct {
    float t, x, y;
  } points[] = {{0, 640, 2.0204f}, {1, 360, 100}};
  for (const auto& p : points) {
    action->update(p.t);
    EXPECT_NEAR(node->getPositionX(), p.x, 1e-3) << "t " << p.t;
    EXPECT_NEAR(node->getPositionY(), p.y, 1e-3) << "t " << p.t;
  }
}

// The last test's formula shows the scaling: (hi − lo + 1) × rand / 2³¹, truncated, added to lo.
// For rand = 2³⁰ that gives 20 + 41 × 0.5 = 40, and randomFloat gives −10 + 20 × 0.5 = 0.
TEST_F(SmallActionsTest, RandomFunctionsScaleTheInjectedRandSource) {
  const struct {
    int rand;
    int integer;
    float real;
  } cases[] = {
      {0, 20, -10},
      {1 << 30, 40, 0},
      // Rounds up to 2^31 in single precision: still inside the range.
      {2147483647, 60, 10},
  };
  for (const auto& c : cases) {
    InjectedClockAndRandom injected({nullptr, [&c] { return c.rand; }});
    EXPECT_EQ(randomInt(20, 60), c.integer) << "rand " << c.rand;
    EXPECT_FLOAT_EQ(randomFloat(-10, 10), c.real) << "rand " << c.rand;
  }
  // The largest value below the rounding still answers hi.
  InjectedClockAndRandom below({nullptr, [] { return 2147483520; }});  // 2^31 - 128
  // 2³¹ − 128 fits exactly in a float, so the fraction stays just below 1 and 41 × it truncates to
  // 40, giving 60.
  EXPECT_EQ(randomInt(20, 60), 60);
}

TEST_F(SmallActionsTest, ClockIsInjectableAndDefaultsToTheWallClock) {
  {
    // The injected clock lasts only for this scope, so getTime falls back to the wall clock
    // afterwards.
    InjectedClockAndRandom injected({[] { return 33500; }, nullptr});
    EXPECT_EQ(getTime(), 33500);
  }
  timeval now{};
  gettimeofday(&now, nullptr);
  // The wall clock must be within 2 seconds of gettimeofday's seconds.
  EXPECT_NEAR(getTime(), static_cast<double>(now.tv_sec), 2.0);

  // The default random source is the C library's rand.
  std::srand(7);
  const int expected = std::rand();
  std::srand(7);
  EXPECT_EQ(randomInt(0, 1 << 20), static_cast<int>(static_cast<float>((1 << 20) + 1) *
                                                     (static_cast<float>(expected) * 0x1p-31f)));
}

}  // namespace small_actions_test
