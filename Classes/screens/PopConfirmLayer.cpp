#include "screens/PopConfirmLayer.h"

#include <new>

#include "screens/ScreenWidgets.h"
#include "base/Create.h"
#include "ui/Text.h"

PopConfirmLayer* PopConfirmLayer::create(const std::string& text) {
  return kite::finishCreate(new (std::nothrow) PopConfirmLayer(),
                            [&text](PopConfirmLayer* box) { return box->init(text); });
}

PopConfirmLayer::~PopConfirmLayer() = default;

bool PopConfirmLayer::init(const std::string& text) {
  if (!PopBase::init()) return false;
  root = screen_widgets::loadLayout("KiteRes/ConfirmLayer.ksb");
  if (root == nullptr) return true;
  addChild(root);
  screen_widgets::attach(root, "btn_close", [this](kite::Ref* sender, kite::ui::Widget::TouchEventType type) {
    closeButtonOnTouch(sender, type);
  });
  screen_widgets::attach(root, "btn_ok", [this](kite::Ref* sender, kite::ui::Widget::TouchEventType type) {
    okButtonOnTouch(sender, type);
  });
  if (auto* info = screen_widgets::find<kite::ui::Text>(root, "text_info")) info->setString(text);
  return true;
}

void PopConfirmLayer::onEnter() {
  PopBase::onEnter();
  if (root != nullptr) runEnterAction(root);
}

void PopConfirmLayer::okButtonOnTouch(kite::Ref*, kite::ui::Widget::TouchEventType type) {
  if (type == kite::ui::Widget::TouchEventType::ENDED) answer(okCallback);
}

void PopConfirmLayer::closeButtonOnTouch(kite::Ref*, kite::ui::Widget::TouchEventType type) {
  if (type == kite::ui::Widget::TouchEventType::ENDED) answer(closeCallback);
}

void PopConfirmLayer::answer(const Callback& callback) {
  retain();
  // A copy, so a callback that reassigns the member keeps running.
  if (Callback call = callback) call(this);
  removeFromParentAndCleanup(true);
  release();
}
