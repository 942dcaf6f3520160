// The joypad through the GL view: the corner that takes touches, the
// direction bit and the knob for each, the drawn pad and arrows inside that
// corner, a touch tracked out of the corner, and the release and the cancel
// that bring the knob home.
#include <gtest/gtest.h>

#include <cmath>

#include "game/hud/HudTestSupport.h"
#include "hud/IUIControl.h"
#include "hud/Joypad.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "ui/Button.h"

namespace joypad_test {

using hud_test_support::CountingWidget;
using hud_test_support::Phase;
using hud_test_support::touch;

class JoypadTest : public hud_test_support::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    controller = GameBLL::getInstance();
    // The play area beneath: it hears what the joypad refuses.
    beneath = CountingWidget::create(kite::Size(1280, 720));
    beneath->setPosition(kite::Vec2(640, 360));
    scene->addChild(beneath);
    joypad = Joypad::create();
    ASSERT_NE(joypad, nullptr);
    scene->addChild(joypad);
  }
  void TearDown() override {
    GameBLL::destroyInstance();
    HudTest::TearDown();
  }

  uint32_t direction() const { return controller->getKeys() & IUIControl::kDirectionMask; }
  kite::Vec2 knobOffset() const { return joypad->getKnob()->getPosition() - joypad->getKnobHome(); }

  GameBLL* controller = nullptr;
  CountingWidget* beneath = nullptr;
  Joypad* joypad = nullptr;
};

void expectNear(const kite::Vec2& seen, const kite::Vec2& expected) {
  EXPECT_NEAR(seen.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(seen.y, expected.y, 1e-3) << "y";
}

// Each touch begins, is checked, and ends: the knob is 80 points toward the
// finger however near or far it is, and comes home on release.
TEST_F(JoypadTest, TouchInTheCornerSetsItsDirectionAndLeansTheKnob) {
  struct Case {
    kite::Vec2 at;
    int bit;
    kite::Vec2 knob;
  };
  const float r = Joypad::kKnobReach;
  const Case cases[] = {
      {{230, 150}, IUIControl::kRightBit, {r, 0}},
      {{170, 70}, IUIControl::kDownBit, {0, -r}},
      {{110, 150}, IUIControl::kLeftBit, {-r, 0}},
      {{170, 200}, IUIControl::kUpBit, {0, r}},
      {{175, 152}, IUIControl::kRightBit, {r * 5 / std::sqrt(29.0f), r * 2 / std::sqrt(29.0f)}},
      // On the left and the down arrow pictures: the pad still steers.
      {{55, 150}, IUIControl::kLeftBit, {-r, 0}},
      {{170, 35}, IUIControl::kDownBit, {0, -r}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    touch(Phase::BEGAN, 1, c.at);
    EXPECT_EQ(direction(), 1u << c.bit);
    expectNear(knobOffset(), c.knob);
    touch(Phase::ENDED, 1, c.at);
    EXPECT_EQ(direction(), 0u);
    EXPECT_EQ(knobOffset(), kite::Vec2::ZERO);
  }
  EXPECT_EQ(beneath->began(), 0);
}

// The arrow pictures point right (checked with the pack): each arrow points
// where its node turns its +x axis. A finger held on an arrow, at its centre,
// its tip or any corner of its box, leans the knob that way and sets that
// direction; so does a finger on the pad's outermost edge.
TEST_F(JoypadTest, EveryDrawnArrowAndThePadsEdgeSteerTheirWay) {
  kite::Sprite* pad = nullptr;
  for (kite::Node* child : joypad->getChildren())
    if (child != joypad->getKnob()) pad = dynamic_cast<kite::Sprite*>(child);
  ASSERT_NE(pad, nullptr);
  const kite::Vec2 centre = pad->convertToWorldSpace(pad->getContentSize() / 2);
  auto bitOf = [](const kite::Vec2& way) {
    if (std::fabs(way.x) > std::fabs(way.y)) return way.x > 0 ? IUIControl::kRightBit : IUIControl::kLeftBit;
    return way.y > 0 ? IUIControl::kUpBit : IUIControl::kDownBit;
  };
  auto expectSteers = [&](const kite::Vec2& at, const kite::Vec2& way) {
    SCOPED_TRACE(testing::Message() << "finger at " << at.x << ", " << at.y);
    touch(Phase::BEGAN, 1, at);
    EXPECT_EQ(direction(), 1u << bitOf(way));
    // Within 45 degrees of the arrow's way.
    EXPECT_GT(knobOffset().dot(way.getNormalized()), Joypad::kKnobReach * 0.7f);
    touch(Phase::ENDED, 1, at);
  };

  int arrows = 0;
  uint32_t ways = 0;
  for (kite::Node* child : pad->getChildren()) {
    auto* arrow = dynamic_cast<kite::ui::Button*>(child);
    if (arrow == nullptr) continue;
    ++arrows;
    const kite::Size size = arrow->getContentSize();
    ASSERT_GT(size.width, 0);
    const kite::Vec2 middle = arrow->convertToWorldSpace(size / 2);
    const kite::Vec2 tip = arrow->convertToWorldSpace(kite::Vec2(size.width, size.height / 2));
    const kite::Vec2 way = (tip - middle).getNormalized();
    SCOPED_TRACE(testing::Message() << "arrow at " << middle.x << ", " << middle.y);
    // Drawn on the side it points to.
    EXPECT_GT((middle - centre).getNormalized().dot(way), 0.99f);
    ways |= 1u << bitOf(way);
    expectSteers(middle, way);
    expectSteers(arrow->convertToWorldSpace(kite::Vec2(size.width - 1, size.height / 2)), way);
    for (const kite::Vec2& corner : {kite::Vec2(0, 0), kite::Vec2(size.width, 0), kite::Vec2(0, size.height),
                                     kite::Vec2(size.width, size.height)})
      expectSteers(arrow->convertToWorldSpace(corner), way);
  }
  EXPECT_EQ(arrows, 4);
  EXPECT_EQ(ways, IUIControl::kDirectionMask);

  const kite::Size padSize = pad->getContentSize();
  expectSteers(pad->convertToWorldSpace(kite::Vec2(padSize.width, padSize.height / 2)), kite::Vec2(1, 0));
  expectSteers(pad->convertToWorldSpace(kite::Vec2(padSize.width / 2, padSize.height)), kite::Vec2(0, 1));
  EXPECT_EQ(beneath->began(), 0);
}

TEST_F(JoypadTest, TouchBeginningOutsideTheCornerGoesBeneath) {
  for (const kite::Vec2& at : {kite::Vec2(300, 100), kite::Vec2(100, 300), kite::Vec2(233, 150)}) {
    touch(Phase::BEGAN, 1, at);
    touch(Phase::ENDED, 1, at);
  }
  EXPECT_EQ(beneath->began(), 3);
  EXPECT_EQ(direction(), 0u);
  EXPECT_EQ(knobOffset(), kite::Vec2::ZERO);
}

// The corner is checked only when a touch begins; a move replaces the
// direction, and a cancel (the platform taking the touch away) clears it
// as a release does.
TEST_F(JoypadTest, TrackedTouchFollowsTheFingerUntilCancelled) {
  touch(Phase::BEGAN, 1, kite::Vec2(200, 150));
  touch(Phase::MOVED, 1, kite::Vec2(250, 150));
  EXPECT_EQ(direction(), 1u << IUIControl::kRightBit);
  expectNear(knobOffset(), kite::Vec2(80, 0));
  touch(Phase::MOVED, 1, kite::Vec2(170, 400));
  EXPECT_EQ(direction(), 1u << IUIControl::kUpBit);
  EXPECT_FLOAT_EQ(joypad->getDirectionAngle(), 270.0f);
  expectNear(knobOffset(), kite::Vec2(0, 80));
  EXPECT_EQ(beneath->began(), 0);

  controller->setKeyByTouchEvent(IUIControl::kJumpBit, kite::ui::Widget::TouchEventType::BEGAN);
  touch(Phase::CANCELLED, 1, kite::Vec2(170, 400));
  EXPECT_EQ(direction(), 0u);
  EXPECT_TRUE(controller->isJumpDown());
  EXPECT_EQ(knobOffset(), kite::Vec2::ZERO);

  // A new touch starts from a clean word.
  touch(Phase::BEGAN, 2, kite::Vec2(110, 150));
  EXPECT_EQ(direction(), 1u << IUIControl::kLeftBit);
  touch(Phase::ENDED, 2, kite::Vec2(110, 150));
}

TEST(JoypadAngleTest, RadiansCounterClockwiseFromTheFirstPoint) {
  const float pi = static_cast<float>(M_PI);
  const struct {
    kite::Vec2 to;
    float angle;
  } cases[] = {{{1, 0}, 0}, {{0, 1}, pi / 2}, {{-1, 0}, pi}, {{0, -1}, -pi / 2}, {{-3, -3}, -3 * pi / 4}};
  for (const auto& c : cases) EXPECT_NEAR(Joypad::getAngle(kite::Vec2(0, 0), c.to), c.angle, 1e-6) << c.to.x << ", " << c.to.y;
}

// On the centre itself there is no direction: the knob stays home rather
// than going to a point that is not a number.
TEST(JoypadAngleTest, KnobLeansTowardTheFingerButNotFromTheCentre) {
  const kite::Vec2 centre(170, 150);
  EXPECT_EQ(Joypad::getKnobOffset(centre, centre), kite::Vec2::ZERO);
  const kite::Vec2 near = Joypad::getKnobOffset(centre, centre + kite::Vec2(0.001f, 0));
  EXPECT_NEAR(near.x, Joypad::kKnobReach, 1e-4);
  EXPECT_NEAR(near.y, 0, 1e-4);
  const kite::Vec2 far = Joypad::getKnobOffset(centre, centre + kite::Vec2(-3000, -3000));
  EXPECT_NEAR(far.length(), Joypad::kKnobReach, 1e-4);
  EXPECT_LT(far.x, 0);
  EXPECT_LT(far.y, 0);
}

}  // namespace joypad_test
