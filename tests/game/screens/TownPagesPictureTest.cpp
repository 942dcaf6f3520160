// The shop, the fairy selection and the set-up page drawn for real: a
// picture each of them shows is found in the frame in its manifest colour.
#include <gtest/gtest.h>

#include "game/screens/ScreenTestSupport.h"
#include "screens/ScreenWidgets.h"
#include "screens/SelectSpriteScene.h"
#include "screens/SetupScene.h"
#include "screens/StoreLayer.h"

namespace town_pages_picture_test {

using screen_test_support::manifestColour;
using screen_widgets::find;

class TownPagesPictureTest : public screen_test_support::ScreenTest {
 protected:
  // The widget's centre shows the picture's colour.
  void expectShows(kite::Node* root, const char* widget, const char* picture) {
    kite::Node* node = find(root, widget);
    ASSERT_NE(node, nullptr) << widget;
    const kite::Color4B colour = manifestColour(picture);
    ASSERT_EQ(colour.a, 255) << picture << " is not in the manifest";
    EXPECT_TRUE(shows(centreOf(node), colour, widget)) << widget;
  }
};

TEST_F(TownPagesPictureTest, ShopShowsItsGoods) {
  StoreLayer* store = StoreLayer::create();
  ASSERT_NE(store, nullptr);
  show(store);
  run(1.6);
  expectShows(store->getRoot(), "img_goods_4", "imgs/pic_fairy02.png");
  expectShows(store->getRoot(), "img_goods_5", "imgs/pic_fairy03.png");
}

TEST_F(TownPagesPictureTest, FairySelectionShowsTheFrontFairysNameAndStar) {
  SelectSpriteScene* screen = SelectSpriteScene::create();
  ASSERT_NE(screen, nullptr);
  show(screen);
  run(0.8);
  expectShows(screen->getRoot(), "img_title", "imgs/pic_fairyname01.png");
  expectShows(screen->getRoot(), "img_star_0", "KiteRes/imgs/spriteSelect/pic_bigstar.png");
}

TEST_F(TownPagesPictureTest, SetupShowsTheFairysNameAndHearts) {
  SetupScene* page = SetupScene::create();
  ASSERT_NE(page, nullptr);
  show(page);
  page->showLayer();
  run(0.5);
  expectShows(page->getRoot(), "img_sprite_name", "imgs/pic_name01.png");
  expectShows(page->getRoot(), "img_star_0", "KiteRes/imgs/spriteSelect/pic_bigstar.png");
}

}  // namespace town_pages_picture_test
