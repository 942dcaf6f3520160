// The shop on the pack's layout, pressed through the view: the price
// question, the purse check (the exact price is enough), payment, the fairy
// unlocked in the data file, the buttons of bought fairies and the tabs.
#include <gtest/gtest.h>

#include <string>

#include "data/PlayerBLL.h"
#include "data/SpriteBLL.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/PopConfirmLayer.h"
#include "screens/ScreenWidgets.h"
#include "screens/StoreLayer.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace store_layer_test {

using screen_widgets::find;

// Locked flag of the fairy's record: 1 while locked, 0 once bought, as the tests below read it.
int fairyLockFlag(int sprite) {
  SpriteModel model{};
  SpriteBLL::create()->getSprite(sprite, &model);
  return model.Locked;
}

class StoreLayerTest : public screen_test_support::ScreenTest {
 protected:
  // Sets gold to exactly the given amount by adding the difference, hooks the change counter, and
  // runs 1.6 seconds before the test presses anything.
  void open(int gold) {
    PlayerBLL* player = PlayerBLL::getInstance();
    player->addGold(gold - player->getPlayerModel()->Gold);
    store = StoreLayer::create();
    ASSERT_NE(store, nullptr);
    store->changeCallback = [this](kite::Ref* sender) {
      EXPECT_EQ(sender, store);
      ++changes;
    };
    show(store);
    run(1.6);
  }
  kite::ui::Button* button(const char* name) { return find<kite::ui::Button>(store->getRoot(), name); }
  int gold() { return PlayerBLL::getInstance()->getPlayerModel()->Gold; }
  // The message box on the shop; null when none.
  PopConfirmLayer* box() { return screen_test_support::childOf<PopConfirmLayer>(store); }
  std::string boxText() {
    auto* text = box() != nullptr ? find<kite::ui::Text>(box()->getRoot(), "text_info") : nullptr;
    return text != nullptr ? text->getString() : "";
  }
  // Calls the chosen box button's handler directly, then runs one frame so the box's reaction
  // takes effect before the checks.
  void answer(const char* name) {
    PopConfirmLayer* shown = box();
    ASSERT_NE(shown, nullptr);
    auto* pressed = find<kite::ui::Button>(shown->getRoot(), name);
    ASSERT_NE(pressed, nullptr);
    if (std::string(name) == "btn_ok")
      shown->okButtonOnTouch(pressed, kite::ui::Widget::TouchEventType::ENDED);
    else
      shown->closeButtonOnTouch(pressed, kite::ui::Widget::TouchEventType::ENDED);
    frame(1.0 / 60);
  }

  // One purchase case: starting gold, buy button name, fairy index, expected price and whether the
  // purchase goes through.
  struct Purchase {
    int gold;
    const char* buy;
    int sprite;
    int price;
    bool bought;
  };
  // Presses the buy button and OK on the price question.
  void expectPurchase(const Purchase& p) {
    open(p.gold);
    tap(button(p.buy));
    EXPECT_EQ(boxText(), "您需要支付" + std::to_string(p.price) + "金币");
    answer("btn_ok");
    // A purchase that goes through takes exactly the price and unlocks the fairy. A refused one
    // changes neither and shows the shortage message in a box.
    EXPECT_EQ(gold(), p.bought ? p.gold - p.price : p.gold);
    EXPECT_EQ(fairyLockFlag(p.sprite), p.bought ? 0 : 1);
    EXPECT_EQ(changes, p.bought ? 1 : 0);
    if (p.bought) {
      EXPECT_EQ(box(), nullptr);
    } else {
      EXPECT_EQ(boxText(), "您的金币不足");
    }
    kite::ui::Button* bought = button(p.buy);
    // Once bought, fairy 1's button stays visible but turns dim and untouchable, while fairy 2's
    // button is hidden.
    if (p.sprite == 1) {
      EXPECT_EQ(bought->isBright(), !p.bought);
      EXPECT_EQ(bought->isTouchEnabled(), !p.bought);
    } else {
      EXPECT_EQ(bought->isVisible(), !p.bought);
    }
  }

  StoreLayer* store = nullptr;
  int changes = 0;
};

TEST_F(StoreLayerTest, BuyButtonsCarryPriceAndItemInTheirTags) {
  open(0);
  // Each tag is the price plus the item number: 400 + 4 = 404 and 1000 + 5 = 1005.
  EXPECT_EQ(button("btn_tobuy_4_400")->getTag(), 404);
  EXPECT_EQ(button("btn_tobuy_5_1000")->getTag(), 1005);
  EXPECT_EQ(fairyLockFlag(1), 1);
  EXPECT_EQ(fairyLockFlag(2), 1);
}

// The cases are gold above the price, gold equal to the price for each fairy, and one gold short.
TEST_F(StoreLayerTest, FairyOneWithMoreThanThePrice) { expectPurchase({1500, "btn_tobuy_4_400", 1, 400, true}); }
TEST_F(StoreLayerTest, FairyOneWithExactlyThePrice) { expectPurchase({400, "btn_tobuy_4_400", 1, 400, true}); }
TEST_F(StoreLayerTest, FairyTwoWithExactlyThePrice) { expectPurchase({1000, "btn_tobuy_5_1000", 2, 1000, true}); }
TEST_F(StoreLayerTest, FairyTwoOneGoldShort) { expectPurchase({999, "btn_tobuy_5_1000", 2, 1000, false}); }

// Closing the question removes the box without spending gold or unlocking fairy 1.
TEST_F(StoreLayerTest, ClosingTheQuestionSpendsNothing) {
  open(1500);
  tap(button("btn_tobuy_4_400"));
  answer("btn_close");
  EXPECT_EQ(box(), nullptr);
  EXPECT_EQ(gold(), 1500);
  EXPECT_EQ(fairyLockFlag(1), 1);
  EXPECT_EQ(changes, 0);
}

TEST_F(StoreLayerTest, AFairyBoughtBeforeOpeningShowsItsButtonDimAndUntouchable) {
  // Through clearNewFlag, the test treats fairy 1 as bought before the shop opens.
  SpriteBLL::create()->clearNewFlag(1);
  open(1500);
  EXPECT_FALSE(button("btn_tobuy_4_400")->isBright());
  // Tapping the dim button opens no price question, and fairy 2's button is unaffected.
  tap(button("btn_tobuy_4_400"));
  EXPECT_EQ(box(), nullptr);
  EXPECT_TRUE(button("btn_tobuy_5_1000")->isVisible());
}

TEST_F(StoreLayerTest, TabsChangeOnlyTheirLooks) {
  open(1500);
  using Style = kite::ui::Widget::BrightStyle;
  // Each tab tap highlights that tab and returns the other to normal. No gold, box, buy button or
  // change is touched.
  tap(button("btn_chest"));
  EXPECT_EQ(button("btn_chest")->getBrightStyle(), Style::HIGHLIGHT);
  EXPECT_EQ(button("btn_glyph")->getBrightStyle(), Style::NORMAL);
  tap(button("btn_glyph"));
  EXPECT_EQ(button("btn_glyph")->getBrightStyle(), Style::HIGHLIGHT);
  EXPECT_EQ(button("btn_chest")->getBrightStyle(), Style::NORMAL);
  EXPECT_EQ(gold(), 1500);
  EXPECT_EQ(box(), nullptr);
  EXPECT_TRUE(button("btn_tobuy_4_400")->isBright());
  EXPECT_EQ(changes, 0);
}

TEST_F(StoreLayerTest, CloseButtonRemovesTheShop) {
  open(0);
  kite::Node* scene = store->getParent();
  // Closing takes the shop off its parent scene.
  tap(button("btn_close"));
  EXPECT_EQ(screen_test_support::childOf<StoreLayer>(scene), nullptr);
}

}  // namespace store_layer_test
