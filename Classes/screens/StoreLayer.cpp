/*
 * Runs the shop popup. init loads the layout, wires the close button, two tab buttons indexed in
 * the order they are found, and two buy buttons whose tags encode price and item. A buy tap asks
 * for the price in a confirm box. Its OK calls confirmPurchase, which takes the gold, clears the
 * fairy's new flag, calls refreshButtons and then changeCallback. refreshButtons reads each
 * fairy's record to dim or hide the buttons of fairies already bought.
 */
#include "screens/StoreLayer.h"

#include <new>

#include "data/PlayerBLL.h"
#include "data/SpriteBLL.h"
#include "screens/PopConfirmLayer.h"
#include "screens/ScreenWidgets.h"
#include "base/Create.h"

namespace {

// Drops the last two digits: 404 gives 400 and 1005 gives 1000.
int storePriceOf(int tag) { return tag / 100 * 100; }

// True when the fairy record reads as bought; a missing record counts as bought.
bool storeFairyUnlocked(SpriteBLL* sprites, int sprite) {
  // The model is zero-initialised, so when getSprite fills nothing, Locked reads 0.
  SpriteModel model{};
  sprites->getSprite(sprite, &model);
  return model.Locked == 0;
}

}  // namespace

StoreLayer* StoreLayer::create() {
  return kite::finishCreate(new (std::nothrow) StoreLayer(), [](StoreLayer* store) { return store->init(); });
}

bool StoreLayer::init() {
  if (!PopBase::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/StoreLayer.ksb");
  // A missing layout leaves an empty popup and still reports success.
  if (root == nullptr) return true;
  addChild(root);
  using screen_widgets::onEnded;
  onEnded(root, "btn_close", [this](kite::Ref* sender) { onCloseButton(sender); });
  const char* tabs[] = {"btn_glyph", "btn_chest"};
  for (const char* name : tabs) {
    // The index is the count of tabs already added, so a missing first tab would give the second
    // tab index 0.
    const int tab = static_cast<int>(tabButtons.size());
    if (kite::ui::Button* button = onEnded(root, name, [this, tab](kite::Ref*) { onTab(tab); }))
      tabButtons.pushBack(button);
  }
  const std::pair<const char*, int> goods[] = {{"btn_tobuy_4_400", kFairyOneTag}, {"btn_tobuy_5_1000", kFairyTwoTag}};
  for (const auto& item : goods) {
    if (kite::ui::Button* button = onEnded(root, item.first, [this](kite::Ref* sender) { onBuyButton(sender); }))
      button->setTag(item.second);
  }
  // currentTab starts at -1, so no tab is highlighted until one is tapped.
  refreshButtons();
  return true;
}

void StoreLayer::onEnter() {
  PopBase::onEnter();
  if (root != nullptr) runEnterAction(root);
}

void StoreLayer::refreshButtons() {
  for (int i = 0; i < static_cast<int>(tabButtons.size()); ++i)
    tabButtons.at(i)->setBrightStyle(i == currentTab ? kite::ui::Widget::BrightStyle::HIGHLIGHT
                                                     : kite::ui::Widget::BrightStyle::NORMAL);
  SpriteBLL* sprites = SpriteBLL::create();
  if (sprites == nullptr) return;
  // Fairy 1 bought leaves its button dimmed and untouchable; fairy 2 bought hides its button.
  if (storeFairyUnlocked(sprites, 1)) {
    if (auto* button = screen_widgets::find<kite::ui::Button>(root, "btn_tobuy_4_400")) {
      button->setBright(false);
      button->setTouchEnabled(false);
    }
  }
  if (storeFairyUnlocked(sprites, 2)) {
    if (auto* button = screen_widgets::find<kite::ui::Button>(root, "btn_tobuy_5_1000")) button->setVisible(false);
  }
}

void StoreLayer::onCloseButton(kite::Ref*) { removeFromParentAndCleanup(true); }

void StoreLayer::onTab(int tab) {
  currentTab = tab;
  refreshButtons();
}

void StoreLayer::onBuyButton(kite::Ref* sender) {
  auto* button = dynamic_cast<kite::ui::Widget*>(sender);
  if (button == nullptr) return;
  const int tag = button->getTag();
  // The tag 1005 asks for 1000 gold.
  PopConfirmLayer* question = PopConfirmLayer::create(screen_widgets::formatted("您需要支付%d金币", storePriceOf(tag)));
  if (question == nullptr) return;
  // The tag is captured by value, so the answer does not depend on the button still existing.
  question->okCallback = [this, tag](kite::Ref*) { confirmPurchase(tag); };
  addChild(question);
}

void StoreLayer::confirmPurchase(int tag) {
  const int price = storePriceOf(tag);
  PlayerBLL* player = PlayerBLL::getInstance();
  // Exactly the price is enough, as for the revive and the fairy upgrade.
  if (player->getPlayerModel()->Gold < price) {
    if (PopConfirmLayer* shortage = PopConfirmLayer::create("您的金币不足")) addChild(shortage);
    return;
  }
  player->addGold(-price);
  SpriteBLL* sprites = SpriteBLL::create();
  if (sprites != nullptr) {
    // 404 % 100 is 4, which clears sprite 1's flag; 1005 % 100 is 5, which clears sprite 2's flag.
    // Any other remainder takes the gold and clears no flag.
    switch (tag % 100) {
      case kFairyOneTag % 100: sprites->clearNewFlag(1); break;
      case kFairyTwoTag % 100: sprites->clearNewFlag(2); break;
      default: break;
    }
  }
  refreshButtons();
  // The top bar sets this callback to its refresh, so the new gold shows there at once.
  if (changeCallback) changeCallback(this);
}
