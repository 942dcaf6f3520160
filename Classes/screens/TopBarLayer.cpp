/*
 * Runs the strip at the top of the town menu. init loads the layout, keeps the action-point bar,
 * text and countdown widgets, wires the buttons and schedules updateActionPoints once a second.
 * onEnter fills every number at once. refresh reads the hero record and the player model for name,
 * level, fairy icon, gold and diamonds. The shop opened from here calls refresh after each
 * purchase, and the leave question ends the application through the director.
 */
#include "screens/TopBarLayer.h"

#include <new>
#include <string>

#include "LaunchOptions.h"
#include "ZQSystem.h"
#include "data/DataFile.h"
#include "data/DataRecordCodec.h"
#include "data/HeroModelBLL.h"
#include "data/PlayerBLL.h"
#include "screens/PopConfirmLayer.h"
#include "screens/PopMusicLayer.h"
#include "screens/ScreenWidgets.h"
#include "screens/StoreLayer.h"
#include "base/Create.h"
#include "base/Director.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace {

using screen_widgets::formatted;

constexpr const char* kTopBarLayout = "KiteRes/TopBarLayer.ksb";

// Two digits, zero-padded below 10.
std::string twoDigits(int value) { return formatted(value <= 9 ? "0%d" : "%d", value); }

}  // namespace

TopBarLayer* TopBarLayer::create() {
  return kite::finishCreate(new (std::nothrow) TopBarLayer(), [](TopBarLayer* bar) { return bar->init(); });
}

bool TopBarLayer::init() {
  if (!kite::Layer::init()) return false;
  // This offset is the bar's origin; onStoreButton cancels it for the shop.
  setPosition(kite::Vec2(640, 660));
  root = screen_widgets::loadLayout(kTopBarLayout);
  if (root != nullptr) addChild(root);
  // When the layout failed, root is null and these lookups run on it; each use below checks its
  // own widget pointer.
  pointsBar = screen_widgets::find<kite::ui::LoadingBar>(root, "bar_ap");
  pointsText = screen_widgets::find<kite::ui::Text>(root, "text_ap");
  timeText = screen_widgets::find<kite::ui::TextBMFont>(root, "text_time");

  using screen_widgets::onEnded;
  onEnded(root, "btn_continue", [this](kite::Ref* sender) { onContinueButton(sender); });
  onEnded(root, "btn_end", [this](kite::Ref* sender) { onEndButton(sender); });
  onEnded(root, "btn_settings", [this](kite::Ref* sender) { onSettingsButton(sender); });
  // The editor is reached only from here, when the game was launched with
  // --editor.
  if (kite::ui::Button* editor = onEnded(root, "btn_editor", [this](kite::Ref* sender) { onEditorButton(sender); }))
    editor->setVisible(launchOptions().editor);
  onEnded(root, "btn_gold_plus", [this](kite::Ref* sender) { onStoreButton(sender); });
  onEnded(root, "btn_diamond_plus", [this](kite::Ref* sender) { onStoreButton(sender); });

  // The tick fires every second, with a repeat count of the time to full measured here plus 10, so
  // it runs a little past the moment the points fill.
  const int secondsToFull = PlayerBLL::getInstance()->getSecondsToFullActionPoints();
  schedule(static_cast<kite::SEL_SCHEDULE>(&TopBarLayer::updateActionPoints), 1.0f,
           static_cast<unsigned int>(secondsToFull + 10), 0.0f);
  return true;
}

void TopBarLayer::onEnter() {
  kite::Layer::onEnter();
  refresh();
  updateActionPoints(0);
}

void TopBarLayer::refresh(kite::Ref*) {
  // The hero record is read from the data file on each refresh; when that fails, the name and
  // level keep their last text.
  if (HeroModelBLL* heroes = HeroModelBLL::create(dataFilePath(kDataFileVersion))) {
    const HeroModel* hero = heroes->getModel();
    if (auto* name = screen_widgets::find<kite::ui::Text>(root, "text_mingzi"))
      name->setString(recordText(hero->HeroName));
    if (auto* level = screen_widgets::find<kite::ui::Text>(root, "Text_lv"))
      level->setString(formatted("LV.%d", hero->HeroLevel));
  }
  const PlayerModel* player = PlayerBLL::getInstance()->getPlayerModel();
  if (auto* icon = screen_widgets::find<kite::ui::ImageView>(root, "img_sprite_icon"))
    icon->loadTexture(formatted("imgs/pic_fairy0%d.png", player->SpriteIndex + 1));
  if (auto* gold = screen_widgets::find<kite::ui::Text>(root, "Text_gold"))
    gold->setString(formatted("%d", player->Gold));
  if (auto* diamonds = screen_widgets::find<kite::ui::Text>(root, "Text_dia"))
    diamonds->setString(formatted("%d", player->Diamond));
}

void TopBarLayer::updateActionPoints(float) {
  const int points = PlayerBLL::getInstance()->getActionPoints();
  const int most = PlayerBLL::kMaxActionPoints;
  // With 30 points and a maximum of 120 this shows 30/120, and the bar below shows 25 percent.
  if (pointsText != nullptr) pointsText->setString(formatted("%d", points) + formatted("/%d", most));
  if (pointsBar != nullptr) pointsBar->setPercent(static_cast<float>(points) / most * 100.0f);
  const int secondsToFull = PlayerBLL::getInstance()->getSecondsToFullActionPoints();
  // When full the countdown keeps what it showed last.
  if (secondsToFull < 1 || timeText == nullptr) return;
  // The remainder is the time left to the next point. With 725 seconds to full and a point every
  // 300 seconds, 125 remains, shown as 02:05 through twoDigits.
  const int toNextPoint = secondsToFull % PlayerBLL::kSecondsPerActionPoint;
  timeText->setString(twoDigits(toNextPoint / 60) + ":" + twoDigits(toNextPoint % 60));
}

void TopBarLayer::confirmLeaveGame(kite::Ref*) { kite::Director::getInstance()->end(); }

void TopBarLayer::onContinueButton(kite::Ref*) {}

void TopBarLayer::onEndButton(kite::Ref*) {
  PopConfirmLayer* box = PopConfirmLayer::create(kLeaveQuestion);
  // The box is added to the bar's parent, so without a parent it is not shown.
  if (box == nullptr || getParent() == nullptr) return;
  box->okCallback = [this](kite::Ref* sender) { confirmLeaveGame(sender); };
  // At z 10000000 the question lies above the bar's siblings.
  getParent()->addChild(box, 10000000);
}

void TopBarLayer::onSettingsButton(kite::Ref*) {
  PopMusicLayer* settings = PopMusicLayer::create();
  if (settings != nullptr && getParent() != nullptr) getParent()->addChild(settings, 10000000);
}

// This is the only path into the editor scene, and the button is visible only with the editor
// launch option.
void TopBarLayer::onEditorButton(kite::Ref*) { ZQSystem::getInstance()->changeScene(ZQSystem::kEditorSelect); }

void TopBarLayer::onStoreButton(kite::Ref*) {
  StoreLayer* store = StoreLayer::create();
  if (store == nullptr) return;
  // A purchase refreshes the bar, so the gold figure follows the shop.
  store->changeCallback = [this](kite::Ref* sender) { refresh(sender); };
  // Cancels the bar's own offset, so the shop lies at the window origin.
  store->setPosition(kite::Vec2(-640, -660));
  addChild(store);
}
