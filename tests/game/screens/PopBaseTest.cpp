// The popup base: the sheet over the window, touches claimed above
// everything beneath, the switch that lets them through, stacked popups and
// the shared entrance.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "game/hud/HudTestSupport.h"
#include "screens/PopBase.h"
#include "base/Create.h"

namespace pop_base_test {

using hud_test_support::CountingWidget;
using hud_test_support::tap;

// A popup that counts the touches its own listener is offered.
class CountingPopup : public PopBase {
 public:
  static CountingPopup* create() {
    return kite::finishCreate(new (std::nothrow) CountingPopup(), [](CountingPopup* popup) { return popup->init(); });
  }
  bool onTouchBegan(kite::Touch* touch, kite::Event* event) override {
    ++offered;
    return PopBase::onTouchBegan(touch, event);
  }
  int offered = 0;
};

class PopBaseTest : public hud_test_support::HudTest {
 protected:
  // A 200 × 200 button of the screen beneath, centred on (300, 300).
  CountingWidget* buttonBeneath() {
    CountingWidget* button = CountingWidget::create(kite::Size(200, 200));
    button->setPosition(kite::Vec2(300, 300));
    scene->addChild(button);
    return button;
  }
};

TEST_F(PopBaseTest, SheetCoversTheWindowBehindThePopup) {
  CountingPopup* popup = CountingPopup::create();
  ASSERT_NE(popup, nullptr);
  ASSERT_FALSE(popup->getChildren().empty());
  auto* sheet = dynamic_cast<kite::LayerColor*>(popup->getChildren().front());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->getLocalZOrder(), PopBase::kSheetZOrder);
  EXPECT_EQ(sheet->getContentSize(), kite::Size(1280, 720));
  EXPECT_EQ(sheet->getColor(), kite::Color3B::BLACK);
  EXPECT_EQ(sheet->getOpacity(), 125);
}

// A tap on the sheet reaches nothing beneath, a drag begun there moves
// nothing; the popup's own widget still takes its touches. With blocking
// off, the sheet lets touches through.
TEST_F(PopBaseTest, ClaimsTouchesUntilBlockingIsOff) {
  CountingWidget* beneath = buttonBeneath();
  CountingPopup* popup = CountingPopup::create();
  CountingWidget* own = CountingWidget::create(kite::Size(100, 100));
  own->setPosition(kite::Vec2(900, 500));
  popup->addChild(own);
  scene->addChild(popup, 10000000);

  tap(kite::Vec2(300, 300));
  hud_test_support::touch(hud_test_support::Phase::BEGAN, 2, kite::Vec2(320, 310));
  hud_test_support::touch(hud_test_support::Phase::MOVED, 2, kite::Vec2(500, 310));
  hud_test_support::touch(hud_test_support::Phase::ENDED, 2, kite::Vec2(500, 310));
  EXPECT_EQ(beneath->phases[0] + beneath->phases[1] + beneath->phases[2] + beneath->phases[3], 0);
  EXPECT_EQ(popup->offered, 2);

  tap(kite::Vec2(900, 500));
  EXPECT_EQ(own->began(), 1);
  EXPECT_EQ(own->ended(), 1);
  EXPECT_EQ(popup->offered, 2);

  popup->setBlockTouches(false);
  tap(kite::Vec2(300, 300));
  EXPECT_EQ(popup->offered, 3);
  EXPECT_EQ(beneath->began(), 1);
  EXPECT_EQ(beneath->ended(), 1);
}

// The popup drawn on top is asked first and swallows the touch: by z order,
// and at equal z order by order of arrival.
TEST_F(PopBaseTest, UpperOfTwoStackedPopupsWins) {
  struct Case {
    int firstZ;
    int secondZ;
    bool secondOnTop;
  };
  for (const Case& c : {Case{20, 10, false}, Case{10, 20, true}, Case{10, 10, true}}) {
    SCOPED_TRACE(c.firstZ * 100 + c.secondZ);
    CountingPopup* first = CountingPopup::create();
    CountingPopup* second = CountingPopup::create();
    scene->addChild(first, c.firstZ);
    scene->addChild(second, c.secondZ);
    // A drawn frame puts the children in z order for the dispatcher.
    director->mainLoop();
    tap(kite::Vec2(640, 360));
    EXPECT_EQ(first->offered, c.secondOnTop ? 0 : 1);
    EXPECT_EQ(second->offered, c.secondOnTop ? 1 : 0);
    first->removeFromParentAndCleanup(true);
    second->removeFromParentAndCleanup(true);
  }
}

// The layout starts 320 points above its place, overshoots on the way and
// stands exactly at its place after 1.5 s.
TEST_F(PopBaseTest, EntranceDropsInAndEndsAtItsPlace) {
  kite::Node* root = kite::Node::create();
  root->setPosition(kite::Vec2(640, 360));
  scene->addChild(root);
  PopBase::runEnterAction(root);
  EXPECT_EQ(root->getPosition(), kite::Vec2(640, 680));
  // The first frame starts the clock; then steps of 1/8 s, the twelfth
  // ending the 1.5 s.
  frames(1, 0.125f);
  EXPECT_EQ(root->getPosition(), kite::Vec2(640, 680));
  float lowest = root->getPositionY();
  for (int i = 0; i < 11; ++i) {
    frames(1, 0.125f);
    lowest = std::min(lowest, root->getPositionY());
  }
  EXPECT_NE(root->getPositionY(), 360.0f);
  EXPECT_LT(lowest, 360.0f);
  frames(1, 0.125f);
  EXPECT_EQ(root->getPosition(), kite::Vec2(640, 360));
}

}  // namespace pop_base_test
