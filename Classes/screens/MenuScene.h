#pragma once
// The town menu, the hub between stages: the hero and the chosen fairy, the
// top bar and six buttons. The set-up page and the stage map are layers one
// window width right and left of the menu's layout inside the same root,
// which slides sideways to show one of them and back.
#include "screens/ScreenLayer.h"
#include "ui/Widget.h"

class SetupScene;
class StageScene;
class TopBarLayer;

namespace kite {
class Sprite;
}
namespace kite::ui {
class ImageView;
class Layout;
}  // namespace kite::ui
namespace rig {
class SkeletonAnimation;
}

class MenuScene : public ScreenLayer<MenuScene> {
 public:
  enum MenuLayerType { MENU_LAYER_SETUP = 1, MENU_LAYER_STAGE = 2 };

  bool init() override;
  // Swings the hero and fairy in and starts the town music.
  void onEnter() override;

  // Slides the root to show the set-up page or the stage map.
  void changeLayer(MenuLayerType type);
  // Slides the root back to the menu.
  void backLayer(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  // After a change of fairy, gold or diamonds.
  void refresh(kite::Ref* sender = nullptr);
  void showFairy();
  void resetHeroAndFairy();
  void slideInHeroAndFairy();

  void onStoreButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onStartButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onSetupButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onMissionButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onNoticeButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void onEventButton(kite::Ref* sender, kite::ui::Widget::TouchEventType type);

  kite::Node* getRoot() const { return root; }
  kite::Node* getCurrentLayer() const { return currentLayer; }
  SetupScene* getSetupLayer() const { return setupLayer; }
  StageScene* getStageLayer() const { return stageLayer; }
  TopBarLayer* getTopBar() const { return topBar; }
  kite::Sprite* getPlaySprite() const { return playSprite; }
  kite::ui::ImageView* getHeroImage() const { return heroImage; }
  kite::ui::Layout* getFairyPanel() const { return fairyPanel; }
  rig::SkeletonAnimation* getFairyRig() const { return fairyRig; }

  static constexpr const char* kTownMusic = "sound/bgmusic_town.mp3";

 private:
  // The play picture follows the press state of the start and set-up buttons.
  void pressPlay(kite::ui::Widget::TouchEventType type, const char* pressedPicture, MenuLayerType layer);

  kite::Node* currentLayer = nullptr;
  SetupScene* setupLayer = nullptr;
  StageScene* stageLayer = nullptr;
  TopBarLayer* topBar = nullptr;
  kite::Node* root = nullptr;
  kite::Sprite* playSprite = nullptr;
  kite::ui::ImageView* heroImage = nullptr;
  kite::ui::Layout* fairyPanel = nullptr;
  rig::SkeletonAnimation* fairyRig = nullptr;
};
