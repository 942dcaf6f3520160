#pragma once
// The stage HUD over the play layer: the layout "KiteRes/UILayer.ksb" with
// the hero's name and fairy portrait, the hit-point and skill bars, the
// remaining time, the coin, star and key counters, the "Go" arrow and the
// red hurt flash; the joypad's holder; the pause, jump and skill buttons
// wired to the controller's control word and to the hero; and a swallowing
// listener that hands touches on the play area to the controller's drag.
// The controller makes one per stage and reaches it with getGameUILayer.
#include <string>

#include "ZQBaseObject.h"
#include "data/DataModels.h"
#include "2d/Layer.h"
#include "ui/Widget.h"

namespace kite {
class EventListenerTouchOneByOne;
class Sprite;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class TextBMFont;
}  // namespace ui
}  // namespace kite
class HudLayer;
class PopConfirmLayer;
class ZQActionTimeLine;

class GameUILayer : public kite::Layer, public ZQBaseObject {
 public:
  static constexpr int kHudLayerZOrder = 10000000;
  static constexpr int kPopupZOrder = 10000000;
  static constexpr int kMessageZOrder = kPopupZOrder + 1;
  static constexpr const char* kKeyPicture = "KiteRes/imgs/objects/area06_key.png";
  // The buttons' opacity while held down.
  static constexpr unsigned char kHeldOpacity = 100;
  // The jump and skill buttons at rest: translucent, as they stand over the
  // ground ahead of the hero and would hide what comes along it.
  static constexpr unsigned char kRestOpacity = 150;

  static GameUILayer* create();

  ~GameUILayer() override;
  bool init() override;
  kite::Ref* getObject() override { return nullptr; }

  // Remaining stage time in seconds, as minutes and seconds: 75 shows
  // 01:15, 600 shows 10:00.
  virtual void setTime(int seconds);
  // "X n".
  virtual void setGold(int count);
  virtual void setStar(int count);
  // Each call with a count of 1 or more stacks one more key sprite at the
  // same place; below 1 removes them all.
  virtual void setKeyIcon(int count);
  // The result popup for the stage record, filled from it.
  virtual void showWinResult(LevelModel* level);
  virtual void showFailResult(LevelModel* level);
  // The "Go" hint near the map's end.
  virtual void showGoArmature();
  virtual void hideGoArmature();
  // The hero's hit points and its fairy's skill energy, 0 to 100.
  virtual void setHpPercent(float percent);
  virtual void setSkillPercent(float percent);
  // The skill button's normal picture, and its pressed and disabled ones.
  virtual void setSkillButtonTextures(const std::string& normal, const std::string& pressed);
  virtual void setSkillButtonEnabled(bool enabled);
  // The red flash when the hero is hit.
  virtual void playHurtEffect();
  // The game's message box, over the stage's other popups; the box, for the
  // caller to hear its answer, or null when none could be made.
  virtual PopConfirmLayer* showMessage(const std::string& text);

  HudLayer* getHudLayer() const { return hudLayer; }
  kite::Node* getUIRoot() const { return uiRoot; }
  kite::Node* getGoNode() const { return goNode; }
  kite::Sprite* getHurtOverlay() const { return hurtOverlay; }
  kite::ui::ImageView* getItemBack() const { return itemBack; }

 protected:
  GameUILayer() = default;

 private:
  void onPauseTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onJumpTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onSkillTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void loadGoArmature();
  void showHeroAndFairy();
  void listenToPlayArea();
  void addResultPopup(LevelModel* level, bool win);

  HudLayer* hudLayer = nullptr;
  kite::Node* uiRoot = nullptr;
  kite::ui::ImageView* skillButtonBack = nullptr;
  // Kept for other parts of the game.
  kite::ui::ImageView* blessBack = nullptr;
  // Holds the key icons.
  kite::ui::ImageView* itemBack = nullptr;
  kite::Sprite* hurtOverlay = nullptr;
  kite::ui::TextBMFont* timeText = nullptr;
  kite::ui::LoadingBar* hpBar = nullptr;
  kite::ui::LoadingBar* skillBar = nullptr;
  kite::Node* goNode = nullptr;
  // Retained: the node runs it, and this layer shows and hides its children.
  ZQActionTimeLine* goTimeline = nullptr;
  kite::ui::Button* skillButton = nullptr;
};
