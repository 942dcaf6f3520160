/*
 * Builds the town menu and moves between it and two pages. All three lie in one root: the set-up
 * page at +1280 and the stage map at -1280. changeLayer slides the root to the opposite offset to
 * bring the chosen page to x 0, and backLayer slides it back to 0. The top bar and the popups are
 * added to this layer instead, so they stay put while the root slides. The hero and fairy enter
 * with relative moves, so each swing has to start from the positions resetHeroAndFairy sets.
 */
#include "screens/MenuScene.h"

#include <string>

#include "data/PlayerBLL.h"
#include "data/SoundBLL.h"
#include "screens/EventLayer.h"
#include "screens/NoticeLayer.h"
#include "screens/ScreenWidgets.h"
#include "screens/SetupScene.h"
#include "screens/StageScene.h"
#include "screens/StoreLayer.h"
#include "screens/TaskLayer.h"
#include "screens/TopBarLayer.h"
#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Layer.h"
#include "2d/Sprite.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "platform/AudioPlayer.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"

namespace {

using kite::ui::Widget;

constexpr const char* kMenuLayout = "KiteRes/MenuScene.ksb";
constexpr const char* kPlayPicture = "KiteRes/imgs/ui/btn_Play.png";
// Start positions; swingIn carries the hero 200 right and the fairy 200 left of them.
const kite::Vec2 kHeroOut(69.57f, 234.95f);
const kite::Vec2 kFairyOut(1200, -200);
constexpr float kMenuSlideSeconds = 0.2f;
constexpr float kWindowWidth = 1280;
// Boards lie above the top bar, so its buttons cannot be pressed through them.
constexpr int kBoardZ = 10000000;

// A relative elastic move of 0.9 s; repeated calls add up unless the node is reset in between.
kite::ActionInterval* swingIn(float dx) {
  return kite::EaseElasticOut::create(kite::MoveBy::create(0.9f, kite::Vec2(dx, 0)), 0.3f);
}

}  // namespace

bool MenuScene::init() {
  if (!kite::Layer::init()) return false;
  if (kite::LayerColor* shade = kite::LayerColor::create(kite::Color4B(0, 0, 0, 120))) addChild(shade);
  root = screen_widgets::loadLayout(kMenuLayout);
  // An empty root lets the children below still be added when the layout fails to load.
  if (root == nullptr) root = kite::Node::create();
  addChild(root);
  heroImage = screen_widgets::find<kite::ui::ImageView>(root, "img_hero");
  fairyPanel = screen_widgets::find<kite::ui::Layout>(root, "lay_spr");
  if (fairyPanel != nullptr) fairyPanel->setPosition(kFairyOut);

  using Handler = void (MenuScene::*)(kite::Ref*, Widget::TouchEventType);
  // Button names paired with the members that handle their touches.
  const std::pair<const char*, Handler> buttons[] = {
      {"btn_store", &MenuScene::onStoreButton},   {"btn_start", &MenuScene::onStartButton},
      {"btn_setup", &MenuScene::onSetupButton},   {"btn_mission", &MenuScene::onMissionButton},
      {"btn_notice", &MenuScene::onNoticeButton}, {"btn_event", &MenuScene::onEventButton},
  };
  for (const auto& [name, handler] : buttons) {
    // The copy is a plain local so the lambda can capture it; each lambda forwards every touch
    // stage to its member.
    const Handler member = handler;
    if (kite::ui::Button* button = screen_widgets::attach(
            root, name,
            [this, member](kite::Ref* sender, Widget::TouchEventType type) { (this->*member)(sender, type); }))
      button->setLocalZOrder(10);
  }

  playSprite = kite::Sprite::create(kPlayPicture);
  if (playSprite != nullptr) {
    root->addChild(playSprite, 10);
    // The play picture sits 50 points below the start button.
    if (auto* start = screen_widgets::find(root, "btn_start"))
      playSprite->setPosition(start->getPosition() + kite::Vec2(0, -50));
  }

  setupLayer = SetupScene::create();
  if (setupLayer != nullptr) {
    setupLayer->changeCallback = [this](kite::Ref* sender) { refresh(sender); };
    root->addChild(setupLayer, 10);
    // From here, a root moved to -1280 brings the page to 0.
    setupLayer->setPositionX(kWindowWidth);
    if (setupLayer->backButton != nullptr)
      setupLayer->backButton->addTouchEventListener(
          [this](kite::Ref* sender, Widget::TouchEventType type) { backLayer(sender, type); });
  }
  stageLayer = StageScene::create();
  if (stageLayer != nullptr) {
    root->addChild(stageLayer);
    stageLayer->setPositionX(-kWindowWidth);
    // The map is hidden until changeLayer shows it after the slide.
    stageLayer->hideLayer();
    if (stageLayer->backButton != nullptr)
      stageLayer->backButton->addTouchEventListener(
          [this](kite::Ref* sender, Widget::TouchEventType type) { backLayer(sender, type); });
  }
  topBar = TopBarLayer::create();
  // The top bar is added to this layer, not the root, so it does not slide with the pages.
  if (topBar != nullptr) addChild(topBar, 10);
  showFairy();
  return true;
}

void MenuScene::onEnter() {
  kite::Layer::onEnter();
  resetHeroAndFairy();
  slideInHeroAndFairy();
  kite::AudioPlayer::getInstance()->stopBackgroundMusic(false);
  SoundBLL::getInstance()->playMusic(kTownMusic);
}

// x is the root offset that brings the page to 0, e.g. the stage at -1280 plus 1280. An unknown
// type or a missing page leaves everything as it was.
void MenuScene::changeLayer(MenuLayerType type) {
  float x = 0;
  kite::CallFunc* show = nullptr;
  if (type == MENU_LAYER_STAGE && stageLayer != nullptr) {
    x = kWindowWidth;
    StageScene* stage = stageLayer;
    show = kite::CallFunc::create([stage] { stage->showLayer(); });
    currentLayer = stageLayer;
  } else if (type == MENU_LAYER_SETUP && setupLayer != nullptr) {
    x = -kWindowWidth;
    SetupScene* setup = setupLayer;
    show = kite::CallFunc::create([setup] { setup->showLayer(); });
    currentLayer = setupLayer;
  } else {
    return;
  }
  // After the slide the page is shown, and the hero and fairy go back to their start positions for
  // the next swing in.
  root->runAction(kite::Sequence::create(kite::MoveTo::create(kMenuSlideSeconds, kite::Vec2(x, 0)), show,
                                         kite::CallFunc::create([this] { resetHeroAndFairy(); }), nullptr));
}

// Only the end of a touch acts.
void MenuScene::backLayer(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // The root returns to 0 and the hero and fairy swing in. Then the page that was open is hidden;
  // currentLayer keeps pointing to it.
  root->runAction(kite::Sequence::create(kite::MoveTo::create(kMenuSlideSeconds, kite::Vec2(0, 0)),
                                         kite::CallFunc::create([this] { slideInHeroAndFairy(); }),
                                         kite::CallFunc::create([this] {
                                           if (currentLayer != nullptr && currentLayer == stageLayer)
                                             stageLayer->hideLayer();
                                           else if (currentLayer != nullptr && currentLayer == setupLayer)
                                             setupLayer->hideLayer();
                                         }),
                                         nullptr));
}

void MenuScene::refresh(kite::Ref*) {
  if (topBar != nullptr) topBar->refresh();
  showFairy();
}

void MenuScene::showFairy() {
  if (fairyPanel == nullptr) return;
  // The old rig is removed first, and fairyRig is cleared so a failed load leaves it null.
  fairyPanel->removeAllChildren();
  fairyRig = nullptr;
  // SpriteIndex 0 gives n 1 and paths under rig/fairy01animatior_main. Index 9 gives fairy010,
  // since %d is not padded.
  const int n = PlayerBLL::getInstance()->getPlayerModel()->SpriteIndex + 1;
  fairyRig = rig::SkeletonAnimation::createWithFile(
      screen_widgets::formatted("rig/fairy0%danimatior_main/skeleton.json", n),
      screen_widgets::formatted("rig/fairy0%danimatior_main/skeleton.atlas", n), 1.0f);
  if (fairyRig == nullptr) return;
  fairyRig->setAnimation(0, screen_widgets::formatted("fairy0%danimatior_main", n), true);
  fairyPanel->addChild(fairyRig);
}

void MenuScene::resetHeroAndFairy() {
  if (heroImage != nullptr) heroImage->setPosition(kHeroOut);
  if (fairyPanel != nullptr) fairyPanel->setPosition(kFairyOut);
}

// The fairy is rebuilt before the swing so a changed choice shows.
void MenuScene::slideInHeroAndFairy() {
  showFairy();
  if (heroImage != nullptr) heroImage->runAction(swingIn(200));
  if (fairyPanel != nullptr) fairyPanel->runAction(swingIn(-200));
}

// BEGAN shows the pressed picture, ENDED restores it and opens the page, and CANCELED only
// restores it. Any other stage is ignored.
void MenuScene::pressPlay(Widget::TouchEventType type, const char* pressedPicture, MenuLayerType layer) {
  if (type == Widget::TouchEventType::BEGAN) {
    if (playSprite != nullptr) playSprite->setTexture(pressedPicture);
  } else if (type == Widget::TouchEventType::ENDED) {
    if (playSprite != nullptr) playSprite->setTexture(kPlayPicture);
    changeLayer(layer);
  } else if (type == Widget::TouchEventType::CANCELED) {
    if (playSprite != nullptr) playSprite->setTexture(kPlayPicture);
  }
}

void MenuScene::onStartButton(kite::Ref*, Widget::TouchEventType type) {
  pressPlay(type, "KiteRes/imgs/ui/btn_PlayPush.png", MENU_LAYER_STAGE);
}

void MenuScene::onSetupButton(kite::Ref*, Widget::TouchEventType type) {
  pressPlay(type, "KiteRes/imgs/ui/btn_PlayPush02.png", MENU_LAYER_SETUP);
}

void MenuScene::onStoreButton(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  StoreLayer* store = StoreLayer::create();
  if (store == nullptr) return;
  // The store reports purchases back, so the top bar and fairy are redrawn.
  store->changeCallback = [this](kite::Ref* sender) { refresh(sender); };
  // The store sits above the top bar (z 10) but below the information boards.
  addChild(store, 1999999);
}

void MenuScene::onMissionButton(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // Each press adds a new board; the board removes itself when closed.
  if (TaskLayer* board = TaskLayer::create()) addChild(board, kBoardZ);
}

void MenuScene::onNoticeButton(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  if (NoticeLayer* board = NoticeLayer::create()) addChild(board, kBoardZ);
}

void MenuScene::onEventButton(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  if (EventLayer* board = EventLayer::create()) addChild(board, kBoardZ);
}
