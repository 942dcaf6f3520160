// The control word's direction sectors and touch keys, and the buff sums.
#include <gtest/gtest.h>

#include "hero/HeroBuffManager.h"
#include "hud/IUIControl.h"

namespace control_word_test {

using TouchEventType = kite::ui::Widget::TouchEventType;

// Direction bits of the control word as getKeys returns them; the tests below also expect the jump
// key as 0x2 and the skill key as 0x4 in the same word.
constexpr uint32_t kRight = 0x200;
constexpr uint32_t kLeft = 0x100;
constexpr uint32_t kDown = 0x80;
constexpr uint32_t kUp = 0x40;

// Each case steps just past a sector boundary (45.01, 135.01, 225.01, 315.01) to show where the
// next direction takes over, and -10 is expected to fall in the same sector as angles near 360.
TEST(IUIControl, EachAngleSetsTheDirectionOfItsSectorOnly) {
  const struct {
    float angle;
    uint32_t direction;
  } cases[] = {{0, kRight},     {45, kRight},   {45.01f, kDown},  {90, kDown},      {135, kUp},
               {135.01f, kLeft}, {180, kLeft},  {225, kLeft},     {225.01f, kUp},   {270, kUp},
               {315, kUp},      {315.01f, kRight}, {359.9f, kRight}, {-10, kRight}};
  for (const auto& c : cases) {
    IUIControl control;
    control.setKeyByTouchEvent(IUIControl::kJumpBit, TouchEventType::BEGAN);
    // Setting 300 first proves that setDirectionByAngle replaces the earlier direction bit rather
    // than adding to it.
    control.setDirectionByAngle(300);  // some other direction first
    control.setDirectionByAngle(c.angle);
    EXPECT_EQ(control.getKeys(), c.direction | 0x2u) << "angle " << c.angle;
  }
}

TEST(IUIControl, AddKeepsOtherDirectionsAndClearKeepsTheKeys) {
  IUIControl control;
  // Unlike setDirectionByAngle, each add ORs in its sector's bit, so 0 and 90 leave both right and
  // down set.
  control.addDirectionByAngle(0);
  control.addDirectionByAngle(90);
  EXPECT_EQ(control.getKeys(), kRight | kDown);
  EXPECT_TRUE(control.isKeyDown(IUIControl::kRightBit));
  EXPECT_TRUE(control.isKeyDown(IUIControl::kDownBit));

  control.setKeyByTouchEvent(IUIControl::kSkillBit, TouchEventType::BEGAN);
  control.clearDirection();
  // clearDirection drops both direction bits while the skill key (0x4) stays down.
  EXPECT_EQ(control.getKeys(), 0x4u);
}

TEST(IUIControl, TouchPhasesHoldAndReleaseAKey) {
  IUIControl control;
  const struct {
    TouchEventType event;
    bool down;
  } phases[] = {{TouchEventType::BEGAN, true},
                {TouchEventType::MOVED, true},
                {TouchEventType::CANCELED, false},
                {TouchEventType::MOVED, true},
                {TouchEventType::ENDED, false}};
  // CANCELED releases the key just as ENDED does, and a MOVED after a release presses it again.
  for (const auto& phase : phases) {
    control.setKeyByTouchEvent(IUIControl::kJumpBit, phase.event);
    EXPECT_EQ(control.isJumpDown(), phase.down) << static_cast<int>(phase.event);
    // A touch on the jump key never sets any other key.
    EXPECT_FALSE(control.isKeyDown(IUIControl::kSkillBit));
  }
}

// The manager is a shared instance, so each test clears it before and after to keep totals from
// leaking between tests.
class HeroBuffManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { manager->clear(); }
  void TearDown() override { manager->clear(); }

  void expectSums(float v0, float jump, float speed, float v3, float v4) {
    EXPECT_FLOAT_EQ(manager->getTotalValue0(), v0);
    EXPECT_FLOAT_EQ(manager->getTotalJump(), jump);
    EXPECT_FLOAT_EQ(manager->getTotalSpeed(), speed);
    EXPECT_FLOAT_EQ(manager->getTotalValue3(), v3);
    EXPECT_FLOAT_EQ(manager->getTotalValue4(), v4);
  }

  HeroBuffManager* manager = HeroBuffManager::getInstance();
};

TEST_F(HeroBuffManagerTest, SumsFollowAddsAndRemoves) {
  // Fields in order value0 to value4. Adding slow twice and wind once gives jump 2+2+0=4 and speed
  // -1.5-1.5+3=0.
  HeroBuff slow{0, 2, -1.5f, 0, 0};
  HeroBuff wind{1, 0, 3, 4, 5};
  manager->addBuff(&slow);
  manager->addBuff(&wind);
  manager->addBuff(&slow);  // counts twice
  expectSums(1, 4, 0, 4, 5);

  // One removal takes out one copy: jump 4-2=2 and speed 0+1.5=1.5. The remaining list is wind
  // then slow, so the earlier copy is the one removed.
  manager->removeBuff(&slow);
  expectSums(1, 2, 1.5f, 4, 5);
  EXPECT_EQ(manager->getBuffs(), (std::vector<HeroBuff*>{&wind, &slow}));

  HeroBuff stranger{9, 9, 9, 9, 9};
  // A buff that was never added changes neither the list nor the totals.
  manager->removeBuff(&stranger);
  expectSums(1, 2, 1.5f, 4, 5);

  manager->removeBuff(&slow);
  manager->removeBuff(&wind);
  expectSums(0, 0, 0, 0, 0);
  EXPECT_TRUE(manager->getBuffs().empty());
}

TEST_F(HeroBuffManagerTest, ClearZeroesWithoutTouchingTheBuffs) {
  HeroBuff a{1, 2, 3, 4, 5};
  HeroBuff b{-1, 0.5f, 0, 0, 2};
  manager->addBuff(&a);
  manager->addBuff(&b);
  manager->clear();
  expectSums(0, 0, 0, 0, 0);
  EXPECT_TRUE(manager->getBuffs().empty());
  // clear empties the list and zeroes the sums but leaves the buffs' own values as they were.
  EXPECT_FLOAT_EQ(a.value2, 3);
  EXPECT_FLOAT_EQ(b.value4, 2);
}

}  // namespace control_word_test
