/*
 * Builds the revive popup from its layout, binds the cancel and revive buttons and, on first
 * entry, runs a countdown sequence on the popup itself. Every way out goes through answer: a
 * cancel tap and the end of the countdown both pass cancelCallback, and a paid revive passes
 * rebornCallback. When gold is short, a message box is added as a child and the popup is paused
 * until that box reports ok or close.
 */
#include "hud/PopRebornLayer.h"

#include <cstdio>
#include <new>

#include "data/PlayerBLL.h"
#include "screens/PopConfirmLayer.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"
#include "base/Vector.h"
#include "editor-support/SceneLoader.h"
#include "ui/Button.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"

namespace {

constexpr int kConfirmZOrder = 10000000;
constexpr const char* kGoldShortText = "金币不足";

}  // namespace

PopRebornLayer* PopRebornLayer::create() {
  return kite::finishCreate(new (std::nothrow) PopRebornLayer(), [](PopRebornLayer* popup) { return popup->init(); });
}

bool PopRebornLayer::init() {
  if (!PopBase::init()) return false;
  root = kite::SceneLoader::getInstance()->createNode(kLayoutFile);
  // Without a layout the buttons and time image are not found; the buttons stay unbound and
  // showCountdown returns early.
  if (root == nullptr) root = kite::Node::create();
  addChild(root);
  using kite::ui::Helper::seekWidgetByName;
  if (auto* cancel = dynamic_cast<kite::ui::Button*>(seekWidgetByName(root, "btn_cancel"))) {
    cancel->addTouchEventListener(
        [this](kite::Ref* sender, kite::ui::Widget::TouchEventType type) { cancelButtonOnTouch(sender, type); });
  }
  if (auto* reborn = dynamic_cast<kite::ui::Button*>(seekWidgetByName(root, "btn_reborn"))) {
    reborn->addTouchEventListener(
        [this](kite::Ref* sender, kite::ui::Widget::TouchEventType type) { agreeButtonOnTouch(sender, type); });
  }
  timeImage = dynamic_cast<kite::ui::ImageView*>(seekWidgetByName(root, "img_time"));

  return true;
}

void PopRebornLayer::onEnter() {
  PopBase::onEnter();
  PopBase::runEnterAction(root);
  // countdownStarted stops a later entry, such as the popup being removed and added again, from
  // starting a second sequence.
  if (!countdownStarted) startCountdown();
}

void PopRebornLayer::startCountdown() {
  // Started on showing rather than made waiting: an action held for a node
  // that never runs would keep a popup that is never shown alive forever.
  countdownStarted = true;
  kite::Vector<kite::FiniteTimeAction*> countdown;
  // With kFirstDigit 9 and kDigitSeconds 1, the sequence shows 9, 8 … 1, each for one second, so
  // the give-up step arrives nine seconds after entry.
  for (int digit = kFirstDigit; digit >= 1; --digit) {
    countdown.pushBack(kite::CallFunc::create([this, digit]() { showCountdown(digit); }));
    countdown.pushBack(kite::DelayTime::create(kDigitSeconds));
  }
  // The give-up is the sequence's last step and uses the same path as the cancel button.
  countdown.pushBack(kite::CallFunc::create([this]() { answer(cancelCallback); }));
  runAction(kite::Sequence::create(countdown));
}

void PopRebornLayer::showCountdown(int digit) {
  if (timeImage == nullptr) return;
  char picture[64];
  std::snprintf(picture, sizeof picture, "fonts/reborn/pic_relive0%d.png", digit);
  timeImage->loadTexture(picture, kite::ui::Widget::TextureResType::LOCAL);
}

void PopRebornLayer::cancelButtonOnTouch(kite::Ref* /*sender*/, kite::ui::Widget::TouchEventType type) {
  if (type != kite::ui::Widget::TouchEventType::ENDED) return;
  answer(cancelCallback);
}

void PopRebornLayer::agreeButtonOnTouch(kite::Ref* /*sender*/, kite::ui::Widget::TouchEventType type) {
  if (type != kite::ui::Widget::TouchEventType::ENDED) return;
  PlayerBLL* player = PlayerBLL::getInstance();
  // Gold > price − 1 means the player needs at least 500; exactly 500 passes and leaves the player
  // with 0.
  if (player->getPlayerModel()->Gold > kRevivePrice - 1) {
    player->addGold(-kRevivePrice);
    answer(rebornCallback);
    return;
  }
  PopConfirmLayer* goldShort = PopConfirmLayer::create(kGoldShortText);
  if (goldShort == nullptr) return;
  addChild(goldShort, kConfirmZOrder);
  // The countdown holds while the box is up and carries on when it closes.
  pause();
  // Both of the box's callbacks resume the popup, so whichever way the box closes, the countdown
  // carries on.
  auto carryOn = [this](kite::Ref* /*box*/) { resume(); };
  goldShort->okCallback = carryOn;
  goldShort->closeCallback = carryOn;
}

void PopRebornLayer::answer(Callback callback) {
  // The retain is balanced by the release at the end; between them the popup does nothing but run
  // the callback and remove itself.
  retain();
  if (callback) callback(this);
  removeFromParentAndCleanup(true);
  release();
}
