// The fairy selection screen on the pack: the carousel turned through the
// arrows, presses during a turn ignored, the panel of locked, chosen and
// other fairies, selecting and upgrading saved at once, and the bar tails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataFileLayout.h"
#include "data/PlayerBLL.h"
#include "data/SpriteBLL.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/PopConfirmLayer.h"
#include "screens/ScreenWidgets.h"
#include "screens/SelectSpriteScene.h"
#include "2d/Layer.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace select_sprite_scene_test {

using screen_widgets::find;
namespace layout = data_file_layout;

// Reads fairy i's record into a value-initialised SpriteModel through a newly created SpriteBLL,
// so the tests check what the data layer returns rather than what the scene shows.
SpriteModel storedFairy(int i) {
  SpriteModel model{};
  SpriteBLL::create()->getSprite(i, &model);
  return model;
}

class SelectSpriteSceneTest : public screen_test_support::ScreenTest {
 protected:
  // Hooks changeCallback before the scene is shown, so every change the scene reports is counted.
  // Each call also checks that the scene passes itself as the sender. The final run advances 0.8
  // seconds before the test reads anything.
  void open() {
    screen = SelectSpriteScene::create();
    ASSERT_NE(screen, nullptr);
    screen->changeCallback = [this](kite::Ref* sender) {
      EXPECT_EQ(sender, screen);
      ++changes;
    };
    show(screen);
    run(0.8);
  }
  // A node that is missing and a node that is hidden both count as not shown.
  bool visible(const char* name) {
    kite::Node* node = find(screen->getRoot(), name);
    return node != nullptr && node->isVisible();
  }
  // Which of the panel's four marks show: lock, selected, select, upgrade.
  std::string marks() {
    // Names are joined in a fixed order with single spaces. For example, a shown selected mark and
    // upgrade button give "img_selected btn_upgrade", and nothing shown gives an empty string.
    std::string shown;
    for (const char* name : {"img_lock", "img_selected", "btn_select", "btn_upgrade"})
      if (visible(name)) shown += std::string(shown.empty() ? "" : " ") + name;
    return shown;
  }
  // The assertion stops only this helper when the button is missing, and the tap goes through the
  // view as a user press would.
  void press(const char* name) {
    auto* button = find<kite::ui::Button>(screen->getRoot(), name);
    ASSERT_NE(button, nullptr);
    tap(button);
  }
  // The layer's boxes go over the whole scene.
  PopConfirmLayer* box() { return screen_test_support::childOf<PopConfirmLayer>(screen->getScene()); }
  // Gives an empty string when there is no box or no text_info, so a comparison with an expected
  // message fails instead of dereferencing null.
  std::string boxText() {
    auto* text = box() != nullptr ? find<kite::ui::Text>(box()->getRoot(), "text_info") : nullptr;
    return text != nullptr ? text->getString() : "";
  }
  // Calls the OK handler directly with an ENDED touch, the same as a finished press on btn_ok.
  void pressOk() {
    ASSERT_NE(box(), nullptr);
    box()->okButtonOnTouch(find(box()->getRoot(), "btn_ok"), kite::ui::Widget::TouchEventType::ENDED);
  }
  // Adds the difference from the current gold, so gold lands exactly on the target. For example,
  // holding 500 with a target of 399 adds -101.
  void setGold(int gold) {
    PlayerBLL* player = PlayerBLL::getInstance();
    player->addGold(gold - player->getPlayerModel()->Gold);
  }
  SelectSpriteScene* screen = nullptr;
  // Number of changeCallback calls since open().
  int changes = 0;
};

TEST_F(SelectSpriteSceneTest, ArrowsTurnOnePlaceAndArePausedDuringATurn) {
  open();
  EXPECT_EQ(screen->getCarousel().current(), 0);
  // At the start, the front rig stands at kFrontZ and full scale.
  rig::SkeletonAnimation* front = screen->rigAt(screen->getCarousel().frontRig());
  EXPECT_EQ(front->getLocalZOrder(), SelectSpriteScene::kFrontZ);
  EXPECT_FLOAT_EQ(front->getScale(), 1.0f);

  // The first press starts a turn. The next two presses fall inside it and are dropped, so current
  // ends at 1, not at 2 or back at 0.
  press("btn_right");
  EXPECT_TRUE(screen->isTurning());
  press("btn_right");
  press("btn_left");
  EXPECT_EQ(screen->getCarousel().current(), 1);
  run(0.8);
  EXPECT_FALSE(screen->isTurning());
  // Once the turn settles, the former front rig is shrunk to 0.6 and drawn at z 91.
  EXPECT_FLOAT_EQ(front->getScale(), 0.6f);
  EXPECT_EQ(front->getLocalZOrder(), 91);

  // From place 1, each left press with its turn run out goes back one place: 1 to 0, then 0 wraps
  // to 3, the last of the four places.
  press("btn_left");
  run(0.8);
  press("btn_left");
  run(0.8);
  EXPECT_EQ(screen->getCarousel().current(), 3);
  EXPECT_EQ(screen->rigAt(screen->getCarousel().frontRig())->getLocalZOrder(), SelectSpriteScene::kFrontZ);
}

TEST_F(SelectSpriteSceneTest, PanelShowsLockChosenOrSelectAndSelectingSavesAtOnce) {
  open();
  // The cost must be positive, so fairy 0 is not at its top level and can still be upgraded.
  const int cost = SpriteBLL::create()->getNextLevelCost(0);
  ASSERT_GT(cost, 0);
  // Fairy 0 starts as the chosen one, so it shows the selected mark and the upgrade button.
  EXPECT_EQ(marks(), "img_selected btn_upgrade");
  EXPECT_EQ(find<kite::ui::TextBMFont>(screen->getRoot(), "fnt_upgrade_price")->getString(), std::to_string(cost));
  EXPECT_TRUE(screen_test_support::showsPicture(find<kite::ui::ImageView>(screen->getRoot(), "img_title"),
                                                "imgs/pic_fairyname01.png"));

  press("btn_right");  // fairy 1, locked in the pack
  run(0.8);
  EXPECT_EQ(marks(), "img_lock");
  press("btn_left");
  run(0.8);
  press("btn_left");  // fairy 3, unlocked, not chosen
  run(0.8);
  EXPECT_EQ(marks(), "btn_select");
  // Selecting switches the panel at once and fires exactly one change.
  press("btn_select");
  EXPECT_EQ(marks(), "img_selected btn_upgrade");
  EXPECT_EQ(changes, 1);
  // Saved: a fresh load of the player record sees it.
  PlayerBLL::destroyInstance();
  EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->SpriteIndex, 3);
}

TEST_F(SelectSpriteSceneTest, UpgradeWithExactlyThePriceAndRefusalOneGoldShort) {
  open();
  const int cost = SpriteBLL::create()->getNextLevelCost(0);
  // One gold short of the price.
  setGold(cost - 1);
  press("btn_upgrade");
  EXPECT_EQ(boxText(), "是否消耗" + std::to_string(cost) + "金币升级精灵");
  pressOk();
  // After OK, the box shown carries the refusal instead of the question.
  EXPECT_EQ(boxText(), "金币不足！");
  // The refusal leaves everything as it was: the level stays 1, the gold is unchanged and no
  // change fires.
  EXPECT_EQ(storedFairy(0).SpriteLevel, 1);
  EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->Gold, cost - 1);
  EXPECT_EQ(changes, 0);
  // Removes the refusal box, so box() below finds the new question rather than this one.
  box()->removeFromParentAndCleanup(true);

  // Exactly the price is enough: gold drops to 0 and the level goes from 1 to 2.
  setGold(cost);
  press("btn_upgrade");
  pressOk();
  EXPECT_EQ(PlayerBLL::getInstance()->getPlayerModel()->Gold, 0);
  EXPECT_EQ(storedFairy(0).SpriteLevel, 2);
  EXPECT_EQ(changes, 1);
  // At level 2, star 1 shows pic_bigstar and star 2 shows pic_bigstar02.
  EXPECT_TRUE(screen_test_support::showsPicture(find<kite::ui::ImageView>(screen->getRoot(), "img_star_1"),
                                                "KiteRes/imgs/spriteSelect/pic_bigstar.png"));
  EXPECT_TRUE(screen_test_support::showsPicture(find<kite::ui::ImageView>(screen->getRoot(), "img_star_2"),
                                                "KiteRes/imgs/spriteSelect/pic_bigstar02.png"));
}

TEST_F(SelectSpriteSceneTest, TopLevelFairyShowsNoUpgradeButton) {
  SpriteBLL* sprites = SpriteBLL::create();
  // Levels fairy 0 up until no further cost is asked. The guard ends the loop after 10 rounds, so
  // a cost that never reaches 0 fails the ASSERT below instead of looping forever.
  for (int guard = 0; guard < 10 && sprites->getNextLevelCost(0) > 0; ++guard) {
    sprites->levelUp(0);
    // A new SpriteBLL is taken each round before the cost is asked again.
    sprites = SpriteBLL::create();
  }
  ASSERT_EQ(sprites->getNextLevelCost(0), 0);
  open();
  // With no next level, only the selected mark shows and no upgrade button appears.
  EXPECT_EQ(marks(), "img_selected");
}

TEST_F(SelectSpriteSceneTest, BarTailsHideBelowFivePercentAndRideTheEndAbove) {
  patchFairy(0, layout::sprite::kSpiritual, 0.4f);  // 4 % of 10
  patchFairy(0, layout::sprite::kPower, 25.0f);     // 50 % of 50
  open();
  // Below 5 %, the tail on that bar is hidden.
  EXPECT_FALSE(visible("img_tail_5"));
  kite::Node* tail = find(screen->getRoot(), "img_tail_3");
  ASSERT_TRUE(tail->isVisible());
  const float width = find(screen->getRoot(), "LoadingBar_Power")->getContentSize().width;
  // At 50 %, the tail sits at half the bar's width, within half a unit.
  EXPECT_NEAR(tail->getPositionX(), width / 2, 0.5f);
  EXPECT_FLOAT_EQ(tail->getPositionY(), 16.5f);
}

// In view, the veil covers the window and dims every fairy behind the
// front one; the front one stands above it, as bright as without it.
TEST_F(SelectSpriteSceneTest, VeilCoversTheWindowBetweenTheFrontFairyAndTheOthers) {
  open();
  // The veil is the LayerColor child of the carousel's holder layout_2, and its world box must be
  // the whole 1280 by 720 window.
  auto* carousel = find(screen->getRoot(), "layout_2");
  auto* veil = screen_test_support::childOf<kite::LayerColor>(carousel);
  ASSERT_NE(veil, nullptr);
  EXPECT_EQ(screen_test_support::worldBox(veil), kite::Rect(0, 0, 1280, 720));
  // One still frame, read with the veil shown or not and one fairy hidden or not.
  const auto frameWith = [this, veil](bool veilShown, kite::Node* hidden) {
    veil->setVisible(veilShown);
    if (hidden != nullptr) hidden->setVisible(false);
    renderFrame();
    veil->setVisible(true);
    if (hidden != nullptr) hidden->setVisible(true);
    return pixels;
  };
  const std::vector<unsigned char> veiled = frameWith(true, nullptr);
  const std::vector<unsigned char> bare = frameWith(false, nullptr);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const bool front = i == screen->getCarousel().frontRig();
    // The fairy's own pixels: those that change when it is hidden.
    const std::vector<unsigned char> without = frameWith(false, screen->rigAt(i));
    int drawn = 0, dimmed = 0, unchanged = 0;
    // Pixels are four bytes each. Only the first three, the colour, are compared.
    for (size_t p = 0; p < bare.size(); p += 4) {
      if (std::equal(&bare[p], &bare[p] + 3, &without[p])) continue;
      ++drawn;
      // Brightness is taken as the sum of the three colour bytes, before and after the veil.
      const int before = bare[p] + bare[p + 1] + bare[p + 2];
      const int after = veiled[p] + veiled[p + 1] + veiled[p + 2];
      if (std::equal(&bare[p], &bare[p] + 3, &veiled[p])) ++unchanged;
      if (after < before) ++dimmed;
    }
    // More than 20 pixels must differ, so a fairy drawn off screen fails here instead of passing
    // the checks below with nothing to count.
    ASSERT_GT(drawn, 20) << "the fairy is in view";
    if (front) {
      // Its blended edge pixels let some of the dimmed picture behind through.
      EXPECT_GE(unchanged * 100, drawn * 95) << "the front fairy is not dimmed";
    } else {
      // Behind the front fairy, every one of the fairy's pixels must be darker with the veil than
      // without it.
      EXPECT_EQ(dimmed, drawn) << "a fairy behind the front one is dimmed";
    }
  }
}

}  // namespace select_sprite_scene_test
