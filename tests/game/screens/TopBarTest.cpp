// The town's top bar on the pack's layout with the game clock in the
// test's hands: action points, their bar and countdown, the per-second
// tick, the player's numbers, and its buttons.
#include <gtest/gtest.h>

#include <string>

#include "LaunchOptions.h"
#include "editor/EditorSelectScene.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/PopConfirmLayer.h"
#include "screens/PopMusicLayer.h"
#include "screens/ScreenWidgets.h"
#include "screens/StoreLayer.h"
#include "screens/TopBarLayer.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace top_bar_test {

using screen_test_support::childOf;
using screen_widgets::find;

class TopBarTest : public screen_test_support::ScreenTest {
 protected:
  // The bar in a running menu-like layer, as the town holds it.
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    menu = kite::Layer::create();
    bar = TopBarLayer::create();
    ASSERT_NE(bar, nullptr);
    menu->addChild(bar, 10);
  }
  void setSecondsSinceStamp(int seconds) {
    PlayerBLL::getInstance()->getPlayerModel()->ActionPointTime = static_cast<uint32_t>(now - seconds);
  }
  std::string pointsText() { return find<kite::ui::Text>(bar->getRoot(), "text_ap")->getString(); }
  float barPercent() { return find<kite::ui::LoadingBar>(bar->getRoot(), "bar_ap")->getPercent(); }
  std::string timeText() { return find<kite::ui::TextBMFont>(bar->getRoot(), "text_time")->getString(); }

  kite::Layer* menu = nullptr;
  TopBarLayer* bar = nullptr;
};

TEST_F(TopBarTest, PointsBarAndCountdownFollowTheStamp) {
  struct Case {
    int secondsSinceStamp;
    const char* points;
    float percent;
    const char* countdown;
  };
  const Case cases[] = {
      // 56,500 s to full: 700 s to the next point.
      {33500, "37/100", 37, "11:40"},
      {90000 - 899, "99/100", 99, "14:59"},
      {90000 - 60, "99/100", 99, "01:00"},
      {90000 - 9, "99/100", 99, "00:09"},
      // Full: the countdown keeps what it showed last.
      {90000, "100/100", 100, "00:09"},
      {200000, "100/100", 100, "00:09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsSinceStamp);
    setSecondsSinceStamp(c.secondsSinceStamp);
    bar->updateActionPoints(1);
    EXPECT_EQ(pointsText(), c.points);
    EXPECT_FLOAT_EQ(barPercent(), c.percent);
    EXPECT_EQ(timeText(), c.countdown);
  }
}

TEST_F(TopBarTest, EnteringFillsTheNumbersAndTheTimerTicksEverySecond) {
  setSecondsSinceStamp(33500);
  show(menu);
  EXPECT_EQ(pointsText(), "37/100");
  EXPECT_EQ(timeText(), "11:40");
  EXPECT_EQ(find<kite::ui::Text>(bar->getRoot(), "text_mingzi")->getString(), "小勇");
  EXPECT_EQ(find<kite::ui::Text>(bar->getRoot(), "Text_lv")->getString(), "LV.1");
  EXPECT_EQ(find<kite::ui::Text>(bar->getRoot(), "Text_gold")->getString(), "1500");
  EXPECT_EQ(find<kite::ui::Text>(bar->getRoot(), "Text_dia")->getString(), "20");
  EXPECT_FALSE(find(bar->getRoot(), "btn_editor")->isVisible());

  now += 1;
  run(0.5);
  EXPECT_EQ(timeText(), "11:40");
  run(0.6);
  EXPECT_EQ(timeText(), "11:39");

  // A change of purse or fairy shows after a refresh.
  PlayerBLL::getInstance()->addGold(25);
  PlayerBLL::getInstance()->setSelectedSprite(2);
  bar->refresh();
  EXPECT_EQ(find<kite::ui::Text>(bar->getRoot(), "Text_gold")->getString(), "1525");
  EXPECT_TRUE(screen_test_support::showsPicture(find<kite::ui::ImageView>(bar->getRoot(), "img_sprite_icon"),
                                                "imgs/pic_fairy03.png"));
}

TEST_F(TopBarTest, EndButtonAsksFirstAndOnlyOkEndsTheGame) {
  show(menu);
  auto askedBox = [this] { return childOf<PopConfirmLayer>(menu); };
  tap(find(bar->getRoot(), "btn_end"));
  PopConfirmLayer* box = askedBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(find<kite::ui::Text>(box->getRoot(), "text_info")->getString(), TopBarLayer::kLeaveQuestion);
  run(1.6);
  // Nothing beneath the box can be pressed while it is up.
  tap(find(bar->getRoot(), "btn_settings"));
  EXPECT_EQ(childOf<PopMusicLayer>(menu), nullptr);
  tap(find(box->getRoot(), "btn_close"));
  EXPECT_EQ(askedBox(), nullptr);
  frame(1.0 / 60);
  EXPECT_NE(kite::Director::getInstance()->getRunningScene(), nullptr);

  tap(find(bar->getRoot(), "btn_end"));
  box = askedBox();
  ASSERT_NE(box, nullptr);
  run(1.6);
  tap(find(box->getRoot(), "btn_ok"));
  frame(1.0 / 60);
  EXPECT_EQ(kite::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(TopBarTest, SettingsAndShopButtonsOpenTheirPopups) {
  show(menu);
  tap(find(bar->getRoot(), "btn_settings"));
  PopMusicLayer* settings = childOf<PopMusicLayer>(menu);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->getLocalZOrder(), 10000000);
  settings->removeFromParentAndCleanup(true);

  for (const char* button : {"btn_gold_plus", "btn_diamond_plus"}) {
    SCOPED_TRACE(button);
    tap(find(bar->getRoot(), button));
    StoreLayer* store = childOf<StoreLayer>(bar);
    ASSERT_NE(store, nullptr);
    // At the window origin.
    EXPECT_EQ(store->convertToWorldSpace(kite::Vec2::ZERO), kite::Vec2::ZERO);
    // A purchase tells the bar, which shows the new purse.
    PlayerBLL::getInstance()->addGold(-100);
    store->changeCallback(store);
    EXPECT_EQ(find<kite::ui::Text>(bar->getRoot(), "Text_gold")->getString(),
              std::to_string(PlayerBLL::getInstance()->getPlayerModel()->Gold));
    store->removeFromParentAndCleanup(true);
  }
}

// Launched with --editor, the bar shows the editor's button, which opens the
// editor's level chooser.
TEST_F(TopBarTest, EditorButtonShowsWhenLaunchedForTheEditor) {
  struct EditorSwitch {
    EditorSwitch() { launchOptions().editor = true; }
    ~EditorSwitch() { launchOptions().editor = false; }
  } launchedForTheEditor;
  TopBarLayer* editorBar = TopBarLayer::create();
  ASSERT_NE(editorBar, nullptr);
  menu->addChild(editorBar, 11);
  show(menu);
  EXPECT_FALSE(find(bar->getRoot(), "btn_editor")->isVisible());
  kite::Node* button = find(editorBar->getRoot(), "btn_editor");
  ASSERT_TRUE(button->isVisible());
  tap(button);
  run(0.5);
  EXPECT_NE(childOf<EditorSelectScene>(kite::Director::getInstance()->getRunningScene()), nullptr);
}

}  // namespace top_bar_test
