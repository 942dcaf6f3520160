/*
 * Builds the fairy selection layer and keeps its carousel and panel in step. init places one
 * skeleton rig per carousel slot and makes a first turn. Each turn button passes its tag as the
 * direction to updateRole, which asks the FairyCarousel for every rig's move, runs it along an
 * ellipse and refreshes the panel for the new front fairy. The turning flag blocks a second turn
 * until the moves end.
 */
#include "screens/SelectSpriteScene.h"

#include <vector>

#include "EllipseAction.h"
#include "data/DataRecordCodec.h"
#include "data/PlayerBLL.h"
#include "data/SpriteBLL.h"
#include "screens/AttributeBar.h"
#include "screens/LayoutPoints.h"
#include "screens/PopConfirmLayer.h"
#include "screens/ScreenWidgets.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Layer.h"
#include "base/Director.h"
#include "base/Log.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/PageView.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"

using kite::ui::Widget;
using screen_widgets::find;
using screen_widgets::formatted;

SelectSpriteScene::~SelectSpriteScene() = default;

bool SelectSpriteScene::init() {
  if (!kite::Layer::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/SelectSpriteScene.ksb");
  // Without its layout the page opens empty, with nothing to turn or press,
  // as the other screens do.
  if (root == nullptr) {
    kite::log("SelectSpriteScene: no layout");
    return true;
  }
  addChild(root);
  carouselLayout = find<kite::ui::Layout>(root, "layout_2");
  // A layout without the carousel layout, or any rig that fails to load, fails init instead.
  if (carouselLayout == nullptr) return false;
  for (int i = 0; i < FairyCarousel::kCount; ++i) {
    const int n = FairyCarousel::fairyNumberOf(i);
    rig::SkeletonAnimation* fairy = rig::SkeletonAnimation::createWithFile(
        formatted("rig/fairy0%danimatior_main/skeleton.json", n),
        formatted("rig/fairy0%danimatior_main/skeleton.atlas", n), 1.0f);
    if (fairy == nullptr) return false;
    fairy->setAnimation(0, formatted("fairy0%danimatior_main", n), true);
    fairy->setAnchorPoint(kite::Vec2(0.5f, 0));
    // Each rig's tag holds the carousel place it stands on; updateRole rewrites it with every
    // move.
    fairy->setTag(carousel.placeOf(i));
    carouselLayout->addChild(fairy);
    fairyRigs.pushBack(fairy);
  }
  // The front fairy stands above the veil, the others behind it. The veil
  // covers the window when the layer is in view: it starts at the layer's
  // own origin, wherever the layout puts the carousel.
  if (kite::LayerColor* veil = kite::LayerColor::create(kite::Color4B(0, 0, 0, 125))) {
    veil->setPosition(carouselLayout->convertToNodeSpace(convertToWorldSpace(kite::Vec2::ZERO)));
    // kVeilZ lies between kFrontZ and the z values 90 and 91 that updateRole gives the other rigs.
    carouselLayout->addChild(veil, kVeilZ);
  }

  if (auto* pages = find<kite::ui::PageView>(root, "PageView_sprits")) {
    pages->setVisible(false);
    pages->setTouchEnabled(false);
    // The page view stays hidden and untouchable, and a threshold of 999 keeps a drag from turning
    // it; every page but the current one is shrunk to 0.8.
    pages->setCustomScrollThreshold(999);
    for (ssize_t i = 0; i < static_cast<ssize_t>(pages->getPages().size()); ++i)
      if (i != pages->getCurPageIndex()) pages->getPage(i)->setScale(0.8f);
  }
  auto turnHandler = [this](kite::Ref* sender, Widget::TouchEventType type) { turnButtonOnTouch(sender, type); };
  if (auto* right = screen_widgets::attach(root, "btn_right", turnHandler)) right->setTag(1);
  if (auto* left = screen_widgets::attach(root, "btn_left", turnHandler)) left->setTag(-1);
  backButton = find<kite::ui::Button>(root, "btn_back");
  upgradeButton = screen_widgets::attach(root, "btn_upgrade", [this](kite::Ref* sender, Widget::TouchEventType type) {
    upgradeButtonOnTouch(sender, type);
  });
  if (upgradeButton != nullptr) upgradeButton->setVisible(false);
  selectButton = screen_widgets::attach(root, "btn_select", [this](kite::Ref* sender, Widget::TouchEventType type) {
    selectButtonOnTouch(sender, type);
  });
  lockImage = find<kite::ui::ImageView>(root, "img_lock");
  introText = find<kite::ui::Text>(root, "text_introduce");
  titleImage = find<kite::ui::ImageView>(root, "img_title");
  selectedImage = find<kite::ui::ImageView>(root, "img_selected");

  // A first turn to the right lays the rigs out. turning is not set here, so the buttons work at
  // once.
  updateRole(1);
  for (rig::SkeletonAnimation* fairy : fairyRigs) fairy->pause();
  fairyRigs.at(carousel.frontRig())->resume();
  return true;
}

void SelectSpriteScene::turnButtonOnTouch(kite::Ref* sender, Widget::TouchEventType type) {
  // Touches other than ended, and any press while a turn is still running, are dropped.
  if (type != Widget::TouchEventType::ENDED || turning) return;
  auto* button = dynamic_cast<kite::Node*>(sender);
  if (button == nullptr) return;
  turning = true;
  updateRole(button->getTag());
}

void SelectSpriteScene::updateRole(int direction) {
  const int count = static_cast<int>(fairyRigs.size());
  kite::log("maxnum%d", count);
  for (rig::SkeletonAnimation* fairy : fairyRigs) fairy->pause();
  // Every move shares one ellipse around the visible ratio point (0.5, -0.175), 280 on its a
  // length and 100 on its c length.
  const kite::Vec2 centre = getVisibleRatioPoint(0.5f, -0.175f);
  const auto moves = carousel.turn(direction);
  for (int i = 0; i < count; ++i) {
    rig::SkeletonAnimation* fairy = fairyRigs.at(i);
    const FairyCarousel::Move& move = moves[i];
    EllipseConfig path;
    path.centreX = centre.x;
    path.centreY = centre.y;
    path.aLength = 280;
    path.cLength = 100;
    // Start and sweep are fractions of a full round, one slot per fairy. With four fairies, a
    // fairy leaving place 2 to the right starts at 2/4 = 0.5 and sweeps 1/4 = 0.25; direction -1
    // sweeps -0.25.
    path.startFraction = static_cast<float>(move.from) / count;
    path.sweepFraction = static_cast<float>(direction) / count;
    const bool front = move.role == FairyCarousel::Role::Front;
    // The front rig is drawn above the veil, the leaving rig at 91 just below it, the rest at 90
    // behind it.
    const int z = front ? kFrontZ : move.role == FairyCarousel::Role::Leaving ? 91 : 90;
    carouselLayout->reorderChild(fairy, z);
    fairy->setTag(move.to);
    fairy->stopAllActions();
    // Each rig moves and scales together for kTurnSeconds, to 1.0 in front and 0.6 elsewhere.
    // Every rig's sequence then clears turning, so the lock ends as the moves end.
    fairy->runAction(kite::Sequence::create(
        kite::Spawn::create(EllipseAction::create(kTurnSeconds, path), kite::ScaleTo::create(kTurnSeconds, front ? 1.0f : 0.6f),
                            nullptr),
        kite::CallFunc::create([this] { turning = false; }), nullptr));
  }
  kite::log("%d %d", direction, carousel.current());
  fairyRigs.at(carousel.frontRig())->resume();
  updatePanel(carousel.current());
}

void SelectSpriteScene::updatePanel(int fairy) {
  // A new SpriteBLL is made on each refresh; without one the panel is left as it was.
  SpriteBLL* sprites = SpriteBLL::create();
  if (sprites == nullptr) return;
  SpriteModel model{};
  sprites->getSprite(fairy, &model);
  std::vector<SkillModel*> skills;
  sprites->getSkillsOfSprite(model.SpriteIndex, skills);
  // At most five skill icons are filled, img_skill_1 to img_skill_5; slots beyond the fairy's
  // skills keep their old texture.
  for (int i = 0; i < 5 && i < static_cast<int>(skills.size()); ++i)
    if (auto* icon = find<kite::ui::ImageView>(root, formatted("img_skill_%d", i + 1))) icon->loadTexture(recordText(skills[i]->IconPath));
  if (introText != nullptr) introText->setString(recordText(model.Desc));

  auto show = [](kite::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
  };
  // A locked fairy shows the lock and none of the three controls. An unlocked one shows the
  // selected mark and upgrade when it is the player's fairy, and select otherwise.
  const bool locked = model.Locked >= 1;
  show(lockImage, locked);
  if (locked) {
    show(upgradeButton, false);
    show(selectedImage, false);
    show(selectButton, false);
  } else {
    const bool chosen = PlayerBLL::getInstance()->getPlayerModel()->SpriteIndex == fairy;
    show(selectedImage, chosen);
    show(selectButton, !chosen);
    show(upgradeButton, chosen);
  }
  const int cost = sprites->getNextLevelCost(fairy);
  // A cost of zero or less hides upgrade whatever was chosen above, though the price label still
  // gets the number.
  if (cost <= 0) show(upgradeButton, false);
  if (auto* price = find<kite::ui::TextBMFont>(root, "fnt_upgrade_price")) price->setString(formatted("%d", cost));

  for (int i = 0; i < 5; ++i) {
    // Stars 0 to 4 are bright below the level: level 3 lights stars 0, 1 and 2.
    if (auto* star = find<kite::ui::ImageView>(root, formatted("img_star_%d", i)))
      star->loadTexture(i < model.SpriteLevel ? "KiteRes/imgs/spriteSelect/pic_bigstar.png"
                                              : "KiteRes/imgs/spriteSelect/pic_bigstar02.png");
  }
  if (titleImage != nullptr) titleImage->loadTexture(formatted("imgs/pic_fairyname0%d.png", model.SpriteIndex + 1));

  // Each bar is a percentage of its own scale: Hp and MaxEnergy over 100, Power, Speed and Jump
  // over 50, Spiritual over 10. Power 25 fills half its bar.
  showAttributeBar(root, "LoadingBar_HP", model.Hp / 100.0f * 100, "img_tail_1", kTailY);
  showAttributeBar(root, "LoadingBar_SP", model.MaxEnergy / 100.0f * 100, "img_tail_2", kTailY);
  showAttributeBar(root, "LoadingBar_Power", model.Power / 50.0f * 100, "img_tail_3", kTailY);
  showAttributeBar(root, "LoadingBar_Speed", model.Speed / 50.0f * 100, "img_tail_4", kTailY);
  showAttributeBar(root, "LoadingBar_Spiritual", model.Spiritual / 10.0f * 100, "img_tail_5", kTailY);
  showAttributeBar(root, "LoadingBar_Jump", model.Jump / 50.0f * 100, "img_tail_6", kTailY);
}

void SelectSpriteScene::selectButtonOnTouch(kite::Ref*, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // The panel is refreshed after the choice, so the select button gives way to the selected mark
  // and upgrade.
  PlayerBLL::getInstance()->setSelectedSprite(carousel.current());
  updatePanel(carousel.current());
  if (changeCallback) changeCallback(this);
}

void SelectSpriteScene::upgradeButtonOnTouch(kite::Ref* sender, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::ENDED) return;
  // The price label is looked for under the pressed button; when it is not there, the question
  // names no amount.
  auto* price = find<kite::ui::TextBMFont>(dynamic_cast<kite::Node*>(sender), "fnt_upgrade_price");
  PopConfirmLayer* question =
      PopConfirmLayer::create("是否消耗" + (price != nullptr ? price->getString() : std::string()) + "金币升级精灵");
  if (question == nullptr) return;
  question->okCallback = [this](kite::Ref* box) { confirmUpgrade(box); };
  PopBase::showOver(this, question);
}

void SelectSpriteScene::confirmUpgrade(kite::Ref*) {
  const int fairy = carousel.current();
  SpriteBLL* sprites = SpriteBLL::create();
  if (sprites == nullptr) return;
  // The cost is read again when the answer comes, and the gold check uses this value.
  const int cost = sprites->getNextLevelCost(fairy);
  PlayerBLL* player = PlayerBLL::getInstance();
  if (player->getPlayerModel()->Gold < cost) {
    if (PopConfirmLayer* shortage = PopConfirmLayer::create("金币不足！")) PopBase::showOver(this, shortage);
    return;
  }
  // The level rises and the panel is redrawn before the gold is taken.
  sprites->levelUp(fairy);
  updatePanel(fairy);
  player->addGold(-cost);
  if (changeCallback) changeCallback(this);
}
