// The town menu on the pack's layouts, pressed through the view: the start
// and set-up buttons sliding the root to the stage map and the set-up page
// and back, the hero and fairy swinging, the play picture's press state,
// the refresh after a change of fairy, the popups and the town music.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventLayer.h"
#include "MenuScene.h"
#include "NoticeLayer.h"
#include "ScreenTestSupport.h"
#include "ScreenWidgets.h"
#include "SelectSpriteScene.h"
#include "SetupScene.h"
#include "StageScene.h"
#include "StoreLayer.h"
#include "TaskLayer.h"
#include "TopBarLayer.h"
#include "2d/Sprite.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/PageView.h"

namespace town_menu_test {

using screen_widgets::find;

// Each test starts from a fresh town menu that is shown and then run for one second. By then the
// hero and fairy have swung in, so the tests press a menu at rest.
class TownMenuTest : public screen_test_support::ScreenTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base setup ends SetUp here, so the menu is not created over a screen
    // that was only half set up.
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    menu = MenuScene::create();
    ASSERT_NE(menu, nullptr);
    show(menu);
    run(1.0);
  }

  // The texture pointers are compared rather than path strings. This holds only while the cache
  // hands back the same texture for a path it already holds.
  bool playShows(const char* picture) {
    return menu->getPlaySprite()->getTexture() == kite::Director::getInstance()->getTextureCache()->addImage(picture);
  }
  kite::ui::Button* button(const char* name) { return find<kite::ui::Button>(menu->getRoot(), name); }
  template <typename Popup>
  Popup* popupOf() {
    // Looks only among the menu's own children, so a popup attached anywhere else reads as null.
    return screen_test_support::childOf<Popup>(menu);
  }

  MenuScene* menu = nullptr;
};

TEST_F(TownMenuTest, EnteringSwingsHeroAndFairyInAndPlaysTheTownTrack) {
  // The hero ends 200 to the right of its out position (69.57 + 200 = 269.57), and the fairy panel
  // ends 200 to the left of 1200, at 1000.
  EXPECT_NEAR(menu->getHeroImage()->getPositionX(), 69.57f + 200, 0.5f);
  EXPECT_NEAR(menu->getFairyPanel()->getPositionX(), 1200 - 200, 0.5f);
  ASSERT_GE(audio.calls.size(), 2u);
  // The last two audio calls are checked in order: the current music stops, then the town track
  // starts and loops.
  EXPECT_EQ(audio.calls[audio.calls.size() - 2], "stopBackgroundMusic keep");
  EXPECT_EQ(audio.calls.back(), "playBackgroundMusic sound/bgmusic_town.mp3 loop");
  // The chosen fairy's animation in its panel.
  ASSERT_NE(menu->getFairyRig(), nullptr);
  EXPECT_EQ(menu->getFairyRig()->getParent(), menu->getFairyPanel());
}

TEST_F(TownMenuTest, StartSlidesToTheStageMapAndBackSwingsTheHeroIn) {
  kite::ui::Button* start = button("btn_start");
  const kite::Vec2 at = centreOf(start);
  // The press and the release go through the view separately, so the play picture can be checked
  // in its pressed state between them.
  touch(&kite::GLView::handleTouchesBegin, at);
  EXPECT_TRUE(playShows("KiteRes/imgs/ui/btn_PlayPush.png"));
  touch(&kite::GLView::handleTouchesEnd, at);
  EXPECT_TRUE(playShows("KiteRes/imgs/ui/btn_Play.png"));
  run(0.1);
  // At 0.1 s the root is partway along its slide. By 0.25 s it has stopped at one screen width,
  // 1280.
  EXPECT_GT(menu->getRoot()->getPositionX(), 0);
  EXPECT_LT(menu->getRoot()->getPositionX(), 1280);
  run(0.15);
  EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(1280, 0));
  EXPECT_EQ(menu->getCurrentLayer(), menu->getStageLayer());
  // Reset to their out positions when the map arrives.
  EXPECT_EQ(menu->getHeroImage()->getPosition(), kite::Vec2(69.57f, 234.95f));
  EXPECT_EQ(menu->getFairyPanel()->getPosition(), kite::Vec2(1200, -200));
  // The map's widgets are shown; its first page is in view.
  run(0.4);
  EXPECT_TRUE(find(menu->getStageLayer()->getRoot(), "list_chapter_btn")->isVisible());
  EXPECT_EQ(menu->getStageLayer()->getPageView()->getPages().size(), 3u);

  rig::SkeletonAnimation* fairyBefore = menu->getFairyRig();
  tap(menu->getStageLayer()->backButton);
  run(0.25);
  EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(0, 0));
  // Coming back builds a new fairy animation rather than reusing the old one, so the pointers
  // differ.
  EXPECT_NE(menu->getFairyRig(), fairyBefore);
  EXPECT_FALSE(find(menu->getStageLayer()->getRoot(), "list_chapter_btn")->isVisible());
  run(1.0);
  EXPECT_NEAR(menu->getHeroImage()->getPositionX(), 69.57f + 200, 0.5f);
  EXPECT_NEAR(menu->getFairyPanel()->getPositionX(), 1000, 0.5f);
}

TEST_F(TownMenuTest, SetupSlidesTheOtherWayAndBack) {
  tap(button("btn_setup"));
  run(0.25);
  // Set-up slides the root the opposite way, to -1280.
  EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(-1280, 0));
  EXPECT_EQ(menu->getCurrentLayer(), menu->getSetupLayer());
  ASSERT_NE(menu->getSetupLayer()->backButton, nullptr);
  tap(menu->getSetupLayer()->backButton);
  run(0.25);
  EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(0, 0));
}

TEST_F(TownMenuTest, FairySelectionIsReachedThroughTheSetupPageAndItsChoiceReachesTheMenu) {
  tap(button("btn_setup"));
  run(0.5);
  SetupScene* setup = menu->getSetupLayer();
  tap(find(setup->getRoot(), "btn_change"));
  run(0.5);
  SelectSpriteScene* selection = setup->getSelectLayer();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->convertToWorldSpace(kite::Vec2::ZERO), kite::Vec2::ZERO);
  rig::SkeletonAnimation* before = menu->getFairyRig();
  tap(find(selection->getRoot(), "btn_left"));
  run(0.8);
  tap(find(selection->getRoot(), "btn_select"));
  // Stepping left once from the starting fairy and selecting is expected to store index 3 in the
  // player model. The menu picks up the change through a new fairy rig.
  EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->SpriteIndex, 3);
  EXPECT_NE(menu->getFairyRig(), before);
}

TEST_F(TownMenuTest, StartReleasedOffTheButtonOnlyRestoresThePicture) {
  const kite::Vec2 at = centreOf(button("btn_start"));
  touch(&kite::GLView::handleTouchesBegin, at);
  // The touch moves off the button before it is released. The picture must come back, but no slide
  // starts and no layer becomes current.
  touch(&kite::GLView::handleTouchesMove, kite::Vec2(640, 700));
  touch(&kite::GLView::handleTouchesEnd, kite::Vec2(640, 700));
  EXPECT_TRUE(playShows("KiteRes/imgs/ui/btn_Play.png"));
  run(0.3);
  EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(0, 0));
  EXPECT_EQ(menu->getCurrentLayer(), nullptr);
}

TEST_F(TownMenuTest, AChangeOfFairyShowsAtOnceThroughTheRefresh) {
  rig::SkeletonAnimation* before = menu->getFairyRig();
  PlayerBLL::getInstance()->setSelectedSprite(1);
  ASSERT_TRUE(menu->getSetupLayer()->changeCallback);
  // Calls the set-up page's change callback directly, just as the page would after a new choice.
  // The fairy panel then holds a single child, so the old rig is gone.
  menu->getSetupLayer()->changeCallback(menu->getSetupLayer());
  EXPECT_NE(menu->getFairyRig(), before);
  EXPECT_EQ(menu->getFairyPanel()->getChildrenCount(), 1u);
  EXPECT_TRUE(screen_test_support::showsPicture(
      find<kite::ui::ImageView>(menu->getTopBar()->getRoot(), "img_sprite_icon"), "imgs/pic_fairy02.png"));
}

TEST_F(TownMenuTest, ShopAndBoardsOpenOverTheMenuAndBlockIt) {
  tap(button("btn_store"));
  StoreLayer* store = popupOf<StoreLayer>();
  ASSERT_NE(store, nullptr);
  // The store opens at z-order 1999999, above the menu. It is removed by hand so the boards below
  // start on a clear menu.
  EXPECT_EQ(store->getLocalZOrder(), 1999999);
  store->removeFromParentAndCleanup(true);

  // Each board is found through its own type and cast to the shared MenuBoardLayer base, so one
  // loop can check all three boards.
  struct Board {
    const char* button;
    std::function<MenuBoardLayer*()> find;
  };
  const Board boards[] = {
      {"btn_mission", [this] { return static_cast<MenuBoardLayer*>(popupOf<TaskLayer>()); }},
      {"btn_notice", [this] { return static_cast<MenuBoardLayer*>(popupOf<NoticeLayer>()); }},
      {"btn_event", [this] { return static_cast<MenuBoardLayer*>(popupOf<EventLayer>()); }},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.button);
    tap(button(board.button));
    MenuBoardLayer* shown = board.find();
    ASSERT_NE(shown, nullptr);
    run(1.6);
    // The menu beneath does not react.
    tap(button("btn_start"));
    run(0.3);
    // The root staying at the origin shows that the tap on start never reached the menu under the
    // board.
    EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(0, 0));
    tap(find(shown->getRoot(), "btn_close"));
    EXPECT_EQ(board.find(), nullptr);
  }
}

}  // namespace town_menu_test
