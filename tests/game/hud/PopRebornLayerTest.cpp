// The revive popup over a running scene, answered by taps on its buttons:
// the countdown's digits and its single give-up, paying 500 gold, the
// gold-short box that holds the countdown, and closing without callbacks.
#include <gtest/gtest.h>

#include <string>

#include "data/PlayerBLL.h"
#include "data/PlayerModelBLL.h"
#include "game/hud/HudTestSupport.h"
#include "hud/PopRebornLayer.h"
#include "screens/PopConfirmLayer.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"

namespace pop_reborn_layer_test {

namespace layout = data_file_layout;
using hud_test_support::showsPicture;
using hud_test_support::tap;

// Each test shows a popup on the scene that HudTest provides. The pointer outlives the popup's own
// removal from the scene because show() retains it, so getParent() checks stay valid after the
// popup closes itself.
class PopRebornLayerTest : public hud_test_support::HudTest {
 protected:
  void TearDown() override {
    // Releases the retain taken in show(); the pointer is still null when a test never showed a
    // popup. Destroying PlayerBLL stops the next test from seeing this test's gold.
    if (popup != nullptr) popup->release();
    PlayerBLL::destroyInstance();
    HudTest::TearDown();
  }

  // Writes a data file holding only the given gold at the player region's kGold offset. It then
  // drops the PlayerBLL singleton so the next getInstance loads this file instead of keeping the
  // gold it already had.
  void withGold(int gold) {
    game_test_support::DataFileBytes file;
    file.putI32(layout::kPlayerRegion.offset + layout::player::kGold, gold);
    scratch.writeDataFile(file.str());
    PlayerBLL::destroyInstance();
  }
  // Reads the gold back from the file through a fresh model, so a case fails if paying changed
  // gold only in memory and never saved it.
  int storedGold() const { return PlayerModelBLL::create(scratch.dataFile())->getModel()->Gold; }

  // The popup shown on the scene with callbacks that count.
  PopRebornLayer* show(bool withCallbacks = true) {
    popup = PopRebornLayer::create();
    // Balanced by the release in TearDown, or by the release a test makes before calling show()
    // again.
    popup->retain();
    if (withCallbacks) {
      // Each callback checks that the sender is this popup, then bumps a counter that the tests
      // compare.
      popup->setRebornCallback([this](kite::Ref* sender) {
        EXPECT_EQ(sender, popup);
        ++reborn;
      });
      popup->setCancelCallback([this](kite::Ref* sender) {
        EXPECT_EQ(sender, popup);
        ++cancelled;
      });
    }
    scene->addChild(popup);
    return popup;
  }

  // ASSERT_NE in a void helper returns only from the helper, but the streamed name still tells
  // which widget was missing. The tap hits the widget's centre, converted to world space, so it
  // goes through the scene's real touch path.
  static void tapWidget(kite::Node* root, const std::string& name) {
    kite::Node* widget = kite::ui::Helper::seekWidgetByName(root, name);
    ASSERT_NE(widget, nullptr) << name;
    const kite::Size size = widget->getContentSize();
    tap(widget->convertToWorldSpace(kite::Vec2(size.width / 2, size.height / 2)));
  }

  // Returns the first PopConfirmLayer child of the popup. Null means the gold-short box was never
  // shown or has closed.
  PopConfirmLayer* goldShortBox() const {
    for (kite::Node* child : popup->getChildren())
      if (auto* box = dynamic_cast<PopConfirmLayer*>(child)) return box;
    return nullptr;
  }

  bool showsDigit(int digit) const {
    auto* image = dynamic_cast<kite::ui::ImageView*>(kite::ui::Helper::seekWidgetByName(popup->getRoot(), "img_time"));
    // The file name is built from the digit, so digit 4 expects "fonts/reborn/pic_relive04.png".
    return showsPicture(image, "fonts/reborn/pic_relive0" + std::to_string(digit) + ".png");
  }

  // Frames until `done` holds, at most `limit`; the count taken.
  template <class Done>
  int framesUntil(Done done, int limit) {
    // The count equals limit when done never held, so callers can compare it with an expected
    // frame count.
    int n = 0;
    while (n < limit && !done()) {
      frames(1);
      ++n;
    }
    return n;
  }

  PopRebornLayer* popup = nullptr;
  int reborn = 0;
  int cancelled = 0;
};

TEST_F(PopRebornLayerTest, CountdownShowsNineToOneAndGivesUpOnceAfterNineSeconds) {
  withGold(0);
  show();
  // Looked at half way through each second.
  frames(30);
  // The steps assume 60 frames per second. After 30 + 9 × 60 = 570 frames the ninth second is
  // over.
  for (int digit = 9; digit >= 1; --digit) {
    SCOPED_TRACE(digit);
    EXPECT_TRUE(showsDigit(digit));
    EXPECT_EQ(cancelled, 0);
    frames(60);
  }
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(reborn, 0);
  EXPECT_EQ(popup->getParent(), nullptr);
  // Ten more seconds confirm that the give-up fires only once.
  frames(600);
  EXPECT_EQ(cancelled, 1);
}

TEST_F(PopRebornLayerTest, ReviveCostsFiveHundredGoldAndNeedsThemAll) {
  struct Case {
    int gold;
    int goldAfter;
    int reborn;
    bool boxShown;
  };
  // 500 gold is exactly enough and leaves 0. 499 is one short, so gold is kept and the box
  // appears. 1200 leaves 700.
  const Case cases[] = {{500, 0, 1, false}, {499, 499, 0, true}, {1200, 700, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    withGold(c.gold);
    reborn = 0;
    cancelled = 0;
    // Releases the previous case's popup before show() overwrites the pointer.
    if (popup != nullptr) popup->release();
    show();
    // Two seconds in, the popup has settled and the countdown is still running.
    frames(120);
    tapWidget(popup->getRoot(), "btn_reborn");
    EXPECT_EQ(reborn, c.reborn);
    EXPECT_EQ(storedGold(), c.goldAfter);
    // Memory and the file must agree after paying or refusing.
    EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->Gold, c.goldAfter);
    EXPECT_EQ(goldShortBox() != nullptr, c.boxShown);
    // The popup leaves the scene only when the revive went through; the gold-short box keeps it
    // up.
    EXPECT_EQ(popup->getParent() != nullptr, c.boxShown);
    if (c.boxShown) {
      EXPECT_EQ(goldShortBox()->getLocalZOrder(), 10000000);
      // OK closes the box and the countdown carries on.
      tapWidget(goldShortBox()->getRoot(), "btn_ok");
      EXPECT_EQ(goldShortBox(), nullptr);
      // After OK, the countdown resumes; waits up to 15 s for it to give up and close the popup.
      framesUntil([&]() { return popup->getParent() == nullptr; }, 900);
      EXPECT_EQ(cancelled, 1);
      scene->removeChild(popup);
    } else {
      // Revived: the countdown's give-up never comes.
      frames(660);
      EXPECT_EQ(cancelled, 0);
    }
  }
}

TEST_F(PopRebornLayerTest, GoldShortBoxHoldsTheCountdownUntilItCloses) {
  withGold(100);
  show();
  const int toFour = framesUntil([&]() { return showsDigit(4); }, 600);
  // Digits 9 to 5 take five seconds, so digit 4 appears after 301 frames, within 2 frames either
  // way.
  EXPECT_NEAR(toFour, 5 * 60 + 1, 2);
  frames(30);
  // Taps revive halfway through digit 4's second; 100 gold is short, so the box opens.
  tapWidget(popup->getRoot(), "btn_reborn");
  ASSERT_NE(goldShortBox(), nullptr);
  // Ten seconds with the box open leave the digit at 4 and fire no cancel, so the countdown is
  // paused.
  frames(600);
  EXPECT_TRUE(showsDigit(4));
  EXPECT_EQ(cancelled, 0);

  tapWidget(goldShortBox()->getRoot(), "btn_close");
  EXPECT_EQ(goldShortBox(), nullptr);
  // Four seconds after digit 4 first showed, not counting the pause.
  const int toEnd = framesUntil([&]() { return cancelled > 0; }, 900);
  // 210 is 4 × 60 − 30: four seconds from digit 4's first frame, minus the 30 frames spent before
  // the tap, allowing 3 frames of slack.
  EXPECT_NEAR(toEnd, 210, 3);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(reborn, 0);
  EXPECT_EQ(storedGold(), 100);
}

TEST_F(PopRebornLayerTest, UnsetCallbacksStillClose) {
  // With no callbacks set, both buttons must still close the popup. Reviving with 600 gold pays
  // 500 and leaves 100.
  withGold(600);
  show(false);
  frames(120);
  tapWidget(popup->getRoot(), "btn_reborn");
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_EQ(storedGold(), 100);

  // Releases the first popup before show() replaces the pointer.
  popup->release();
  show(false);
  frames(120);
  tapWidget(popup->getRoot(), "btn_cancel");
  EXPECT_EQ(popup->getParent(), nullptr);
  // Runs past where the countdown would have ended, with no cancel callback set.
  frames(600);
}

TEST_F(PopRebornLayerTest, RemovedPopupCallsNothingMore) {
  withGold(0);
  show();
  frames(60);
  // The 600 frames that follow cover the rest of the nine seconds, so a countdown still running
  // after cleanup would have called cancel.
  popup->removeFromParentAndCleanup(true);
  frames(600);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(reborn, 0);
}

}  // namespace pop_reborn_layer_test
