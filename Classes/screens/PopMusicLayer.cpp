/*
 * Runs the sound popup. It loads its layout, ties the music slider to SoundBLL's volume, and
 * builds a two-picture menu toggle for the effects flag. Both controls start from the stored
 * values, and each change is written straight back. Closing removes the popup.
 */
#include "screens/PopMusicLayer.h"

#include <new>

#include "data/SoundBLL.h"
#include "screens/ScreenWidgets.h"
#include "2d/Menu.h"
#include "2d/MenuItem.h"
#include "base/Create.h"

namespace {
constexpr const char* kEffectOffPicture = "KiteRes/imgs/music/pic_off.png";
constexpr const char* kEffectOnPicture = "KiteRes/imgs/music/pic_on.png";
}  // namespace

PopMusicLayer* PopMusicLayer::create() {
  return kite::finishCreate(new (std::nothrow) PopMusicLayer(), [](PopMusicLayer* popup) { return popup->init(); });
}

PopMusicLayer::~PopMusicLayer() = default;

bool PopMusicLayer::init() {
  if (!PopBase::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/MusicLayer.ksb");
  // An empty root lets the toggle still be added when the layout fails to load.
  if (root == nullptr) root = kite::Node::create();
  addChild(root);
  screen_widgets::onEnded(root, "btn_close", [this](kite::Ref*) { removeFromParentAndCleanup(true); });
  if (auto* slider = screen_widgets::find<kite::ui::Slider>(root, "slider_music")) {
    slider->addEventListener(
        [this](kite::Ref* sender, kite::ui::Slider::EventType type) { onSliderEvent(sender, type); });
    // The stored volume is a float and the slider takes an int, so 55.7 shows as 55.
    slider->setPercent(static_cast<int>(SoundBLL::getInstance()->getMusicVolume()));
  }
  kite::MenuItemImage* off = kite::MenuItemImage::create(kEffectOffPicture, kEffectOffPicture);
  kite::MenuItemImage* on = kite::MenuItemImage::create(kEffectOnPicture, kEffectOnPicture);
  effectToggle =
      kite::MenuItemToggle::createWithCallback([this](kite::Ref* sender) { onEffectToggle(sender); }, off, on, nullptr);
  // Unlike a missing layout, a failed toggle or menu fails the whole popup.
  if (effectToggle == nullptr) return false;
  // The switch opens on the stored state: the first picture when effects
  // are off, the second when they are on.
  effectToggle->setSelectedIndex(SoundBLL::getInstance()->isEffectOff() ? 0 : 1);
  effectToggle->setPosition(kite::Vec2(700, 275));
  kite::Menu* menu = kite::Menu::create(effectToggle, nullptr);
  if (menu == nullptr) return false;
  // The menu sits at the origin, so the toggle's (700, 275) is a point in the root's space.
  menu->setPosition(kite::Vec2(0, 0));
  root->addChild(menu);
  return true;
}

void PopMusicLayer::onSliderEvent(kite::Ref* sender, kite::ui::Slider::EventType type) {
  auto* slider = dynamic_cast<kite::ui::Slider*>(sender);
  // Only percentage changes are stored, as a float from 0 to 100.
  if (type != kite::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || slider == nullptr) return;
  SoundBLL::getInstance()->setMusicVolume(static_cast<float>(slider->getPercent()));
}

void PopMusicLayer::onEffectToggle(kite::Ref*) {
  SoundBLL* sound = SoundBLL::getInstance();
  // The stored flag is inverted; the sender's index is never read.
  sound->setEffectOff(!sound->isEffectOff());
}
