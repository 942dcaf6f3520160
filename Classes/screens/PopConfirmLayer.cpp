#include "screens/PopConfirmLayer.h"

#include <new>

#include "screens/ScreenWidgets.h"
#include "base/Create.h"
#include "ui/Text.h"

namespace {

// The message keeps this far from the panel's sides.
constexpr float kMessageMargin = 60.0f;

// A message too long for one row wraps onto more inside the panel, each row
// centred; the rows stay centred where the layout put the line.
void wrapInsidePanel(kite::ui::Text* info) {
  const kite::Node* panel = info->getParent();
  const float width = panel != nullptr ? panel->getContentSize().width - 2 * kMessageMargin : 0.0f;
  if (width <= 0.0f) return;
  info->ignoreContentAdaptWithSize(false);
  info->setTextHorizontalAlignment(kite::TextHAlignment::CENTER);
  // No height: the label takes as many rows as the text needs.
  info->setTextAreaSize(kite::Size(width, 0.0f));
  info->setContentSize(info->getVirtualRendererSize());
}

}  // namespace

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
  if (auto* info = screen_widgets::find<kite::ui::Text>(root, "text_info")) {
    info->setString(text);
    wrapInsidePanel(info);
  }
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
