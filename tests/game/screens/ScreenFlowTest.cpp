// The player's way from launch to a stage on the offscreen context, with
// the director's wall clock and the game clock in the test's hands: logo,
// title, town menu, stage map and back, stage map again and a stage, each
// screen recognised by the colours of its pictures read back from the frame.
#include <gtest/gtest.h>

#include <string>

#include "ZQSystem.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/HelloScene.h"
#include "screens/LogoScene.h"
#include "screens/MenuScene.h"
#include "screens/ScreenWidgets.h"
#include "screens/StageScene.h"
#include "stage/GameLayer.h"
#include "2d/Sprite.h"
#include "ui/ImageView.h"
#include "ui/PageView.h"

namespace screen_flow_test {

using screen_test_support::manifestColour;
using screen_test_support::probeable;
using screen_widgets::find;

class ScreenFlowTest : public screen_test_support::ScreenTest {
 protected:
  template <typename Layer>
  Layer* running() {
    return screen_test_support::childOf<Layer>(kite::Director::getInstance()->getRunningScene());
  }
  // A point no widget of the town or the stage map covers.
  const kite::Vec2 kBackdrop{1230, 590};
};

TEST_F(ScreenFlowTest, LogoFadesInAndOutThenTheTitleIsAskedForOnce) {
  runScene(kite::Scene::create());
  frame(0);
  ZQSystem::getInstance()->changeScene(ZQSystem::kLogo);
  frame(0);
  LogoScene* logo = running<LogoScene>();
  ASSERT_NE(logo, nullptr);
  ASSERT_EQ(logo->getBackground()->getChildrenCount(), 1u);
  kite::Node* picture = logo->getBackground()->getChildren().at(0);
  EXPECT_EQ(picture->getOpacity(), 0);
  const kite::Color4B white(255, 255, 255, 255);
  ASSERT_TRUE(probeable("imgs/logo/img_logo1.png"));
  const kite::Color4B logoColour = manifestColour("imgs/logo/img_logo1.png");
  ASSERT_FALSE(logoColour == white);
  EXPECT_TRUE(shows({640, 360}, white, "logo_start"));
  // Quarter-second frames land exactly on the fade's ends.
  for (int i = 0; i < 6; ++i) frame(0.25);
  EXPECT_EQ(picture->getOpacity(), 255);
  EXPECT_TRUE(shows({640, 360}, logoColour, "logo_shown"));
  EXPECT_TRUE(shows({100, 100}, white, "logo_white"));
  for (int i = 0; i < 5; ++i) frame(0.25);
  EXPECT_EQ(running<LogoScene>(), logo);
  frame(0.25);
  HelloScene* title = running<HelloScene>();
  ASSERT_NE(title, nullptr);
  // No second request builds another title.
  run(1.0);
  EXPECT_EQ(running<HelloScene>(), title);
}

TEST_F(ScreenFlowTest, FromTheLogoThroughTheTownToAStage) {
  runScene(kite::Scene::create());
  frame(0);
  ZQSystem::getInstance()->changeScene(ZQSystem::kLogo);
  frame(0);
  run(3.0);
  frame(1.0 / 60);
  HelloScene* title = running<HelloScene>();
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->getLogoRig(), nullptr);
  ASSERT_NE(title->getBackgroundRig(), nullptr);
  ASSERT_TRUE(probeable("KiteRes/imgs/bg/HelloScene.png"));
  EXPECT_TRUE(shows({40, 700}, manifestColour("KiteRes/imgs/bg/HelloScene.png"), "title"));

  // Only the ended touch starts: a touch that leaves the button does not.
  kite::Node* start = find(title->getRoot(), "btn_start");
  touch(&kite::GLView::handleTouchesBegin, centreOf(start));
  touch(&kite::GLView::handleTouchesMove, kite::Vec2(40, 700));
  touch(&kite::GLView::handleTouchesEnd, kite::Vec2(40, 700));
  run(1.0);
  EXPECT_EQ(running<HelloScene>(), title);

  tap(start);
  run(0.45);
  EXPECT_EQ(running<HelloScene>(), title);
  run(0.1);
  MenuScene* menu = running<MenuScene>();
  ASSERT_NE(menu, nullptr);
  run(1.0);
  ASSERT_TRUE(probeable("KiteRes/imgs/bg/MenuScene.png"));
  ASSERT_TRUE(probeable("KiteRes/imgs/bg/StageLayer.png"));
  const kite::Color4B town = manifestColour("KiteRes/imgs/bg/MenuScene.png");
  const kite::Color4B map = manifestColour("KiteRes/imgs/bg/StageLayer.png");
  ASSERT_FALSE(town == map);
  EXPECT_TRUE(shows(kBackdrop, town, "menu"));

  tap(find(menu->getRoot(), "btn_start"));
  run(0.5);
  EXPECT_TRUE(shows(kBackdrop, map, "stage_map"));
  tap(menu->getStageLayer()->backButton);
  run(0.5);
  EXPECT_TRUE(shows(kBackdrop, town, "menu_again"));

  tap(find(menu->getRoot(), "btn_start"));
  run(0.5);
  ASSERT_TRUE(shows(kBackdrop, map, "stage_map_again"));
  kite::ui::PageView* pages = menu->getStageLayer()->getPageView();
  tap(find(pages->getPage(pages->getCurPageIndex()), "btn_start"));
  frame(1.0 / 60);
  EXPECT_NE(running<GameLayer>(), nullptr);
  EXPECT_EQ(PlayerBLL::getInstance()->getActionPoints(), 95);
}

}  // namespace screen_flow_test
