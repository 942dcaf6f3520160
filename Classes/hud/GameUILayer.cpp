/*
 * Builds and drives the stage HUD. init loads the layout, the Go armature and the hurt overlay,
 * adds the joypad's holder, wires the buttons and caches the widgets the setters use. It then
 * fills in the hero's name and fairy portrait and installs the play-area touch listener. Each
 * setter checks its cached widget or looks one up by name, so a layout lacking that widget just
 * leaves the value unshown. The button handlers and the play-area listener find the controller
 * through GameBLL::getInstanceIfExists on every event, and do nothing when there is none.
 */
#include "hud/GameUILayer.h"

#include <cstdio>
#include <new>

#include "ZQActionTimeLine.h"
#include "data/DataFile.h"
#include "data/DataRecordCodec.h"
#include "data/HeroModelBLL.h"
#include "data/PlayerModelBLL.h"
#include "hero/HeroBase.h"
#include "hud/HudLayer.h"
#include "hud/PauseLayer.h"
#include "hud/PopResultLayer.h"
#include "screens/LayoutPoints.h"
#include "screens/PopConfirmLayer.h"
#include "stage/GameBLL.h"
#include "2d/ActionInterval.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "editor-support/SceneLoader.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

namespace {

constexpr const char* kLayoutFile = "KiteRes/UILayer.ksb";
constexpr const char* kGoFile = "KiteRes/Armatures/GoArmatures.ksb";
constexpr const char* kHurtPicture = "imgs/hurt.png";
constexpr float kHurtFadeIn = 0.8f;
constexpr float kHurtFadeOut = 0.3f;

// Looks the widget up by name under root and casts it to T. The result is null when the name is
// absent or the widget is of another type.
template <typename T>
T* hudWidget(kite::Node* root, const char* name) {
  return dynamic_cast<T*>(kite::ui::Helper::seekWidgetByName(root, name));
}

using TouchType = kite::ui::Widget::TouchEventType;

// BEGAN and MOVED count as held, and ENDED and CANCELED as released, as in
// IUIControl::setKeyByTouchEvent.
bool isHeld(TouchType type) { return type == TouchType::BEGAN || type == TouchType::MOVED; }

unsigned char buttonOpacity(TouchType type) {
  return isHeld(type) ? GameUILayer::kHeldOpacity : GameUILayer::kRestOpacity;
}

// "%d", or "0%d" when padded.
std::string timePart(int value, bool padded) {
  // Sixteen bytes hold any int, with or without the leading zero.
  char text[16];
  std::snprintf(text, sizeof text, padded ? "0%d" : "%d", value);
  return text;
}

}  // namespace

GameUILayer* GameUILayer::create() {
  return kite::finishCreate(new (std::nothrow) GameUILayer(), [](GameUILayer* layer) { return layer->init(); });
}

GameUILayer::~GameUILayer() {
  // A HUD that never ran still has the Go timeline and the flash queued,
  // and the action manager would hold their nodes for ever.
  if (goNode != nullptr) goNode->stopAllActions();
  if (hurtOverlay != nullptr) hurtOverlay->stopAllActions();
  // Balances the retain in loadGoArmature.
  if (goTimeline != nullptr) goTimeline->release();
  unscheduleUpdate();
  // Removes the play-area listener that listenToPlayArea registered on this layer.
  getEventDispatcher()->removeEventListenersForTarget(this);
}

bool GameUILayer::init() {
  if (!kite::Layer::init()) return false;
  uiRoot = kite::SceneLoader::getInstance()->createNode(kLayoutFile);
  if (uiRoot != nullptr) {
    addChild(uiRoot);
  } else {
    kite::log("GameUILayer: no layout %s; the HUD shows no widgets", kLayoutFile);
  }
  loadGoArmature();
  hurtOverlay = kite::Sprite::create(kHurtPicture);
  if (hurtOverlay != nullptr) {
    // Drawn at twice its size and fully transparent until playHurtEffect fades it in.
    hurtOverlay->setPosition(kite::Vec2(640, 360));
    hurtOverlay->setScale(2.0f);
    hurtOverlay->setOpacity(0);
    addChild(hurtOverlay);
  }
  hudLayer = HudLayer::create();
  // Without the joypad's holder init fails, so create returns null.
  if (hudLayer == nullptr) return false;
  addChild(hudLayer, kHudLayerZOrder);

  // The info button takes touches but does nothing with them.
  if (auto* info = hudWidget<kite::ui::Widget>(uiRoot, "btn_gantanhao")) info->addTouchEventListener([](kite::Ref*, TouchType) {});
  if (auto* pause = hudWidget<kite::ui::Widget>(uiRoot, "Button_5"))
    pause->addTouchEventListener([this](kite::Ref* sender, TouchType type) { onPauseTouch(sender, type); });
  if (auto* jump = hudWidget<kite::ui::Widget>(uiRoot, "btn_special_0"))
    jump->addTouchEventListener([this](kite::Ref* sender, TouchType type) { onJumpTouch(sender, type); });
  if (auto* skill = hudWidget<kite::ui::Widget>(uiRoot, "btn_special"))
    skill->addTouchEventListener([this](kite::Ref* sender, TouchType type) { onSkillTouch(sender, type); });

  skillButtonBack = hudWidget<kite::ui::ImageView>(uiRoot, "img_special_bg");
  blessBack = hudWidget<kite::ui::ImageView>(uiRoot, "img_zhufu_beijing");
  itemBack = hudWidget<kite::ui::ImageView>(uiRoot, "img_wupin_beijing");
  timeText = hudWidget<kite::ui::TextBMFont>(uiRoot, "text_time");
  hpBar = hudWidget<kite::ui::LoadingBar>(uiRoot, "bar_xuetiao");
  skillBar = hudWidget<kite::ui::LoadingBar>(uiRoot, "bar_lantiao");
  skillButton = hudWidget<kite::ui::Button>(uiRoot, "btn_special");
  // These start at kRestOpacity (150), and the jump and skill handlers switch them between that
  // and kHeldOpacity (100).
  for (const char* name : {"btn_special_0", "btn_special", "img_special_bg"})
    if (auto* control = hudWidget<kite::ui::Widget>(uiRoot, name)) control->setOpacity(kRestOpacity);

  showHeroAndFairy();
  hudLayer->setVisible(true);
  listenToPlayArea();
  return true;
}

void GameUILayer::loadGoArmature() {
  goNode = kite::SceneLoader::getInstance()->createNode(kGoFile);
  if (goNode == nullptr) {
    kite::log("GameUILayer: no Go armature %s", kGoFile);
    return;
  }
  addChild(goNode);
  goNode->setPosition(getVisibleRatioPoint(0.8f, 0.6f));
  goTimeline = ZQActionTimeLine::createForFile(kGoFile);
  if (goTimeline == nullptr) return;
  goTimeline->retain();
  goNode->runAction(goTimeline);
  // Plays looping from frame 0 with every child hidden, so showGoArmature only has to unhide them.
  goTimeline->gotoFrameAndPlay(0, true);
  goTimeline->setTargetChildrenVisible(false);
}

void GameUILayer::showHeroAndFairy() {
  const std::string dataFile = dataFilePath(kDataFileVersion);
  if (auto* name = hudWidget<kite::ui::Text>(uiRoot, "text_mingzi")) {
    HeroModelBLL* heroes = HeroModelBLL::create(dataFile);
    // When the data file yields no hero, the name keeps the layout's own text.
    if (const HeroModel* hero = heroes != nullptr ? heroes->getModel() : nullptr)
      name->setString(recordText(hero->HeroName));
  }
  if (auto* head = hudWidget<kite::ui::ImageView>(uiRoot, "img_sprite_head")) {
    // The choice straight from the data file, which it is saved to at once.
    PlayerModelBLL* players = PlayerModelBLL::create(dataFile);
    if (const PlayerModel* player = players != nullptr ? players->getModel() : nullptr) {
      char picture[64];
      // SpriteIndex counts from 0 and the pictures from 1, so index 2 loads imgs/pic_fairy03.png.
      std::snprintf(picture, sizeof picture, "imgs/pic_fairy0%d.png", player->SpriteIndex + 1);
      head->loadTexture(picture);
    }
  }
}

void GameUILayer::listenToPlayArea() {
  // Looked up on each touch: the controller may go before this layer does.
  auto* listener = kite::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](kite::Touch* touch, kite::Event* event) {
    GameBLL* controller = GameBLL::getInstanceIfExists();
    // When there is no controller, or the controller declines, the touch stays unclaimed. Its
    // moves and end then never come to this listener, and it passes on to listeners behind.
    return controller != nullptr && controller->onTouchBegan(touch, event);
  };
  listener->onTouchMoved = [](kite::Touch* touch, kite::Event* event) {
    if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->onTouchMoved(touch, event);
  };
  listener->onTouchEnded = [](kite::Touch* touch, kite::Event* event) {
    if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->onTouchEnded(touch, event);
  };
  listener->onTouchCancelled = [](kite::Touch* touch, kite::Event* event) {
    if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->onTouchCancelled(touch, event);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// --- Shown values -----------------------------------------------------------

void GameUILayer::setTime(int seconds) {
  if (timeText == nullptr) return;
  // Minutes are padded up to 599 s. 75 gives minutes "01" and seconds "15", so the text is 01:15.
  // 600 gives "10" and "00", so the text is 10:00.
  const std::string minutes = timePart(seconds / 60, seconds <= 599);
  const std::string rest = timePart(seconds % 60, seconds % 60 <= 9);
  timeText->setString(minutes + ":" + rest);
}

void GameUILayer::setGold(int count) {
  if (auto* text = hudWidget<kite::ui::Text>(uiRoot, "text_gold")) text->setString("X " + std::to_string(count));
}

void GameUILayer::setStar(int count) {
  if (auto* text = hudWidget<kite::ui::Text>(uiRoot, "text_star")) text->setString("X " + std::to_string(count));
}

void GameUILayer::setKeyIcon(int count) {
  if (itemBack == nullptr) return;
  if (count < 1) {
    // Clears every child of itemBack, not only the key sprites.
    itemBack->removeAllChildrenWithCleanup(true);
    return;
  }
  // Each call adds another centred sprite and leaves the earlier ones in place.
  kite::Sprite* key = kite::Sprite::create(kKeyPicture);
  if (key == nullptr) return;
  const kite::Size& size = itemBack->getContentSize();
  key->setPosition(kite::Vec2(size.width / 2, size.height / 2));
  itemBack->addChild(key);
}

void GameUILayer::setHpPercent(float percent) {
  if (hpBar != nullptr) hpBar->setPercent(percent);
}

void GameUILayer::setSkillPercent(float percent) {
  if (skillBar != nullptr) skillBar->setPercent(percent);
}

void GameUILayer::setSkillButtonTextures(const std::string& normal, const std::string& pressed) {
  // The pressed picture also serves as the disabled one.
  if (skillButton != nullptr) skillButton->loadTextures(normal, pressed, pressed);
}

void GameUILayer::setSkillButtonEnabled(bool enabled) {
  if (skillButton == nullptr) return;
  // Dims the button and stops its touches together, so a disabled button neither looks active nor
  // sets the skill bit.
  skillButton->setBright(enabled);
  skillButton->setTouchEnabled(enabled);
}

void GameUILayer::playHurtEffect() {
  if (hurtOverlay == nullptr) return;
  // Fades in over 0.8 s and out over 0.3 s. A new hit starts another sequence alongside any that
  // is still running.
  hurtOverlay->runAction(
      kite::Sequence::create(kite::FadeIn::create(kHurtFadeIn), kite::FadeOut::create(kHurtFadeOut), nullptr));
}

void GameUILayer::showGoArmature() {
  // Only toggles visibility; the timeline has played since loadGoArmature.
  if (goTimeline != nullptr) goTimeline->setTargetChildrenVisible(true);
}

void GameUILayer::hideGoArmature() {
  if (goTimeline != nullptr) goTimeline->setTargetChildrenVisible(false);
}

void GameUILayer::showWinResult(LevelModel* level) { addResultPopup(level, true); }

void GameUILayer::showFailResult(LevelModel* level) { addResultPopup(level, false); }

void GameUILayer::addResultPopup(LevelModel* level, bool win) {
  PopResultLayer* popup = PopResultLayer::create();
  if (popup == nullptr) return;
  if (win) {
    popup->showWinAnimation();
  } else {
    popup->showFailAnimation();
  }
  // The popup is filled from the level record after its animation has been chosen.
  popup->setResult(level);
  // Above the joypad, which would otherwise still take its corner.
  addChild(popup, kPopupZOrder);
}

PopConfirmLayer* GameUILayer::showMessage(const std::string& text) {
  PopConfirmLayer* box = PopConfirmLayer::create(text);
  // kMessageZOrder is one above kPopupZOrder, so the box draws over the pause and result popups.
  if (box != nullptr) addChild(box, kMessageZOrder);
  return box;
}

// --- Buttons ----------------------------------------------------------------

void GameUILayer::onPauseTouch(kite::Ref* /*sender*/, TouchType type) {
  // Acts on release only, so one tap opens one menu.
  if (type != TouchType::ENDED) return;
  GameBLL* controller = GameBLL::getInstanceIfExists();
  if (controller == nullptr) return;
  // Without its menu the paused stage could not be resumed.
  PauseLayer* menu = PauseLayer::create();
  if (menu == nullptr) return;
  controller->pauseGame();
  addChild(menu, kPopupZOrder);
}

void GameUILayer::onJumpTouch(kite::Ref* sender, TouchType type) {
  // The jump bit is held on BEGAN and MOVED and cleared on ENDED or CANCELED.
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->setKeyByTouchEvent(IUIControl::kJumpBit, type);
  if (auto* button = dynamic_cast<kite::Node*>(sender)) button->setOpacity(buttonOpacity(type));
}

void GameUILayer::onSkillTouch(kite::Ref* sender, TouchType type) {
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) {
    controller->setKeyByTouchEvent(IUIControl::kSkillBit, type);
    if (HeroBase* hero = controller->getHero()) {
      // The hero gets every touch phase as an int, and on ENDED the pet skill is also released.
      hero->onPetSkillTouch(static_cast<int>(type));
      if (type == TouchType::ENDED) hero->releasePetSkill();
    }
  }
  if (auto* button = dynamic_cast<kite::Node*>(sender)) button->setOpacity(buttonOpacity(type));
  // The button's background dims and brightens with the button.
  if (skillButtonBack != nullptr) skillButtonBack->setOpacity(buttonOpacity(type));
}
