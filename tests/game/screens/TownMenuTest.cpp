// The town menu on the pack's layouts, pressed through the view: the start
// and set-up buttons sliding the root to the stage map and the set-up page
// and back, the hero and fairy swinging, the play picture's press state,
// the refresh after a change of fairy, the popups, the town music, and the
// start button's word clear of the play picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/screens/ScreenTestSupport.h"
#include "screens/EventLayer.h"
#include "screens/MenuScene.h"
#include "screens/NoticeLayer.h"
#include "screens/PopConfirmLayer.h"
#include "screens/PopMusicLayer.h"
#include "screens/ScreenWidgets.h"
#include "screens/SelectSpriteScene.h"
#include "screens/SetupScene.h"
#include "screens/StageScene.h"
#include "screens/StoreLayer.h"
#include "screens/TaskLayer.h"
#include "screens/TopBarLayer.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "renderer/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/PageView.h"
#include "ui/Text.h"

namespace town_menu_test {

using screen_widgets::find;

class TownMenuTest : public screen_test_support::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    menu = MenuScene::create();
    ASSERT_NE(menu, nullptr);
    show(menu);
    run(1.0);
  }

  bool playShows(const char* picture) {
    return menu->getPlaySprite()->getTexture() == kite::Director::getInstance()->getTextureCache()->addImage(picture);
  }
  kite::ui::Button* button(const char* name) { return find<kite::ui::Button>(menu->getRoot(), name); }
  template <typename Popup>
  Popup* popupOf() {
    return screen_test_support::childOf<Popup>(menu);
  }

  // Every visible node of the top bar, its own panel first.
  std::vector<kite::Node*> topBarParts() {
    std::vector<kite::Node*> parts;
    std::function<void(kite::Node*)> collect = [&](kite::Node* node) {
      if (!node->isVisible()) return;
      parts.push_back(node);
      for (kite::Node* child : node->getChildren()) collect(child);
    };
    collect(menu->getTopBar()->getRoot());
    return parts;
  }
  // The names of the top-bar parts that cover the point.
  std::string topBarPartsOver(kite::Vec2 point) {
    std::string names;
    for (kite::Node* part : topBarParts())
      if (screen_test_support::worldBox(part).containsPoint(point)) names += " " + part->getName();
    return names;
  }
  float topBarBottom() { return screen_test_support::worldBox(menu->getTopBar()->getRoot()).getMinY(); }

  // Neither the settings nor the leave button of the top bar open their
  // popup, which would go to the menu.
  void expectTopBarDead() {
    const ssize_t before = menu->getChildrenCount();
    for (const char* name : {"btn_settings", "btn_end"}) {
      auto* pressed = find<kite::ui::Button>(menu->getTopBar()->getRoot(), name);
      ASSERT_NE(pressed, nullptr) << name;
      tap(pressed);
    }
    EXPECT_EQ(menu->getChildrenCount(), before);
    EXPECT_EQ(popupOf<PopMusicLayer>(), nullptr);
  }

  MenuScene* menu = nullptr;
};

TEST_F(TownMenuTest, EnteringSwingsHeroAndFairyInAndPlaysTheTownTrack) {
  EXPECT_NEAR(menu->getHeroImage()->getPositionX(), 69.57f + 200, 0.5f);
  EXPECT_NEAR(menu->getFairyPanel()->getPositionX(), 1200 - 200, 0.5f);
  ASSERT_GE(audio.calls.size(), 2u);
  EXPECT_EQ(audio.calls[audio.calls.size() - 2], "stopBackgroundMusic keep");
  EXPECT_EQ(audio.calls.back(), "playBackgroundMusic sound/bgmusic_town.mp3 loop");
  // The chosen fairy's animation in its panel.
  ASSERT_NE(menu->getFairyRig(), nullptr);
  EXPECT_EQ(menu->getFairyRig()->getParent(), menu->getFairyPanel());
}

TEST_F(TownMenuTest, StartSlidesToTheStageMapAndBackSwingsTheHeroIn) {
  kite::ui::Button* start = button("btn_start");
  const kite::Vec2 at = centreOf(start);
  touch(&kite::GLView::handleTouchesBegin, at);
  EXPECT_TRUE(playShows("KiteRes/imgs/ui/btn_PlayPush.png"));
  touch(&kite::GLView::handleTouchesEnd, at);
  EXPECT_TRUE(playShows("KiteRes/imgs/ui/btn_Play.png"));
  run(0.1);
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
  EXPECT_NE(menu->getFairyRig(), fairyBefore);
  EXPECT_FALSE(find(menu->getStageLayer()->getRoot(), "list_chapter_btn")->isVisible());
  run(1.0);
  EXPECT_NEAR(menu->getHeroImage()->getPositionX(), 69.57f + 200, 0.5f);
  EXPECT_NEAR(menu->getFairyPanel()->getPositionX(), 1000, 0.5f);
}

// The start button's word is not hidden by the play picture set under it:
// their boxes are apart, and no pixel of the word's box shows the picture.
TEST_F(TownMenuTest, StartWordIsClearOfThePlayPicture) {
  using screen_test_support::worldBox;
  kite::Label* word = button("btn_start")->getTitleRenderer();
  ASSERT_NE(word, nullptr);
  ASSERT_EQ(button("btn_start")->getTitleText(), "冒险");
  const kite::Rect wordBox = worldBox(word);
  ASSERT_GT(wordBox.size.width, 20.0f);
  EXPECT_FALSE(screen_test_support::overlap(wordBox, worldBox(menu->getPlaySprite())))
      << "word top " << wordBox.getMaxY() << ", bottom " << wordBox.getMinY();

  const char* play = "KiteRes/imgs/ui/btn_Play.png";
  ASSERT_TRUE(screen_test_support::probeable(play));
  const kite::Color4B circle = screen_test_support::manifestColour(play);
  renderFrame();
  int covered = 0;
  for (float y = wordBox.getMinY(); y < wordBox.getMaxY(); y += 1 / kScale) {
    for (float x = wordBox.getMinX(); x < wordBox.getMaxX(); x += 1 / kScale) {
      const kite::Color4B seen = colourAt(kite::Vec2(x, y));
      covered += seen.r == circle.r && seen.g == circle.g && seen.b == circle.b;
    }
  }
  EXPECT_EQ(covered, 0);
  if (covered != 0) saveFrame("start_word_covered");
}

TEST_F(TownMenuTest, SetupSlidesTheOtherWayAndBack) {
  tap(button("btn_setup"));
  run(0.25);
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
  EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->SpriteIndex, 3);
  EXPECT_NE(menu->getFairyRig(), before);
}

TEST_F(TownMenuTest, StartReleasedOffTheButtonOnlyRestoresThePicture) {
  const kite::Vec2 at = centreOf(button("btn_start"));
  touch(&kite::GLView::handleTouchesBegin, at);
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
  EXPECT_EQ(store->getLocalZOrder(), 1999999);
  store->removeFromParentAndCleanup(true);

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
    EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(0, 0));
    tap(find(shown->getRoot(), "btn_close"));
    EXPECT_EQ(board.find(), nullptr);
  }
}

// The pages slid in under the top bar keep their way back, their star row,
// the fairy's name and the focused level below it; each back button leads
// back (the fairy page's to the set-up page, the others' to the town).
TEST_F(TownMenuTest, PagesKeepTheirWayBackAndTheirTopRowBelowTheTopBar) {
  using screen_test_support::worldBox;
  EXPECT_FLOAT_EQ(topBarBottom(), 624);
  tap(button("btn_setup"));
  run(0.6);
  SetupScene* setup = menu->getSetupLayer();
  for (const char* name : {"img_sprite_name", "img_star_0", "img_star_4", "LoadingBar_yellow_HP"})
    EXPECT_LE(worldBox(find(setup->getRoot(), name)).getMaxY(), topBarBottom()) << name;
  EXPECT_EQ(topBarPartsOver(centreOf(setup->backButton)), "");

  tap(find(setup->getRoot(), "btn_change"));
  run(0.5);
  SelectSpriteScene* selection = setup->getSelectLayer();
  for (const char* name : {"img_title", "img_star_0", "img_skill_1"})
    EXPECT_LE(worldBox(find(selection->getRoot(), name)).getMaxY(), topBarBottom()) << name;
  EXPECT_EQ(topBarPartsOver(centreOf(selection->backButton)), "");
  tap(selection->backButton);
  run(0.5);
  EXPECT_EQ(setup->getRoot()->getPosition(), kite::Vec2(0, 0));
  tap(setup->backButton);
  run(0.3);
  EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(0, 0));

  tap(button("btn_start"));
  run(0.6);
  StageScene* map = menu->getStageLayer();
  kite::ui::PageView* pager = map->getPageView();
  kite::Node* focused = find(pager->getPage(pager->getCurPageIndex()), "img_stage_demo");
  EXPECT_FLOAT_EQ(focused->getScale(), 1.25f);
  EXPECT_LE(worldBox(focused).getMaxY(), topBarBottom());
  // Inside the pager, which clips what lies outside it.
  EXPECT_LE(worldBox(focused).getMaxY(), worldBox(pager).getMaxY());
  EXPECT_LE(worldBox(find(map->getRoot(), "list_chapter_btn")).getMaxY(), topBarBottom());
  EXPECT_EQ(topBarPartsOver(centreOf(map->backButton)), "");
  tap(map->backButton);
  run(0.3);
  EXPECT_EQ(menu->getRoot()->getPosition(), kite::Vec2(0, 0));
}

// The boxes the fairy page opens lie over the whole town, the top bar
// included: it is dimmed with the rest and its buttons do nothing.
TEST_F(TownMenuTest, FairyPageBoxesLieOverTheTopBar) {
  const kite::Vec2 barPoint(600, 700);
  renderFrame();
  const kite::Color4B bright = colourAt(barPoint);
  tap(button("btn_setup"));
  run(0.6);
  SetupScene* setup = menu->getSetupLayer();
  tap(find(setup->getRoot(), "btn_change"));
  run(0.5);
  SelectSpriteScene* selection = setup->getSelectLayer();
  PlayerBLL::getInstance()->addGold(-PlayerBLL::getInstance()->getPlayerModel()->Gold);

  auto box = [this] { return screen_test_support::childOf<PopConfirmLayer>(menu->getScene()); };
  tap(find(selection->getRoot(), "btn_upgrade"));
  ASSERT_NE(box(), nullptr);
  run(1.6);
  renderFrame();
  EXPECT_LT(colourAt(barPoint).r + colourAt(barPoint).g + colourAt(barPoint).b, bright.r + bright.g + bright.b);
  expectTopBarDead();

  // Too little gold: the second box is over the bar too.
  tap(find(box()->getRoot(), "btn_ok"));
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(find<kite::ui::Text>(box()->getRoot(), "text_info")->getString(), "金币不足！");
  run(1.6);
  expectTopBarDead();
  tap(find(box()->getRoot(), "btn_close"));
  EXPECT_EQ(box(), nullptr);
}

}  // namespace town_menu_test
