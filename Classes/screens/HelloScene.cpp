/*
 * Sets up the title screen: a white backdrop, the layout, and a start button raised above the
 * layout's other children. Every entry adds a looping background skeleton and a one-shot logo
 * skeleton to the layout, and makes the play picture bob and blink. Releasing start fades the
 * layout out over half a second and then asks the system for the town menu.
 */
#include "screens/HelloScene.h"

#include "ZQSystem.h"
#include "screens/ScreenWidgets.h"
#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Layer.h"
#include "editor-support/rig/SkeletonAnimation.h"
#include "ui/ImageView.h"

namespace {

constexpr const char* kHelloLayout = "KiteRes/HelloScene.ksb";

rig::SkeletonAnimation* titleRig(const char* folder, const char* animation, bool loop) {
  // The folder "Logo_animation" gives "rig/Logo_animation/skeleton.json" and
  // "rig/Logo_animation/skeleton.atlas".
  const std::string base = std::string("rig/") + folder + "/skeleton.";
  rig::SkeletonAnimation* skeleton = rig::SkeletonAnimation::createWithFile(base + "json", base + "atlas", 1.0f);
  if (skeleton != nullptr) skeleton->setAnimation(0, animation, loop);
  return skeleton;
}

// The play picture bobs 30 points up and back and fades in and out in step.
void pulse(kite::Node* picture) {
  // The move and its reverse take the picture 30 points up over 0.8 s and back down over 0.8 s, so
  // with the 0.2 s delay one cycle lasts 1.8 s. The fade cycle is also 0.8 + 0.8 + 0.2 = 1.8 s,
  // which keeps the two in step.
  kite::MoveBy* move = kite::MoveBy::create(0.8f, kite::Vec2(0, 30));
  picture->runAction(kite::RepeatForever::create(kite::Sequence::create(kite::EaseIn::create(move, 0.2f),
                                                                        kite::EaseOut::create(move->reverse(), 0.2f),
                                                                        kite::DelayTime::create(0.2f), nullptr)));
  picture->runAction(kite::RepeatForever::create(kite::Sequence::create(
      kite::FadeIn::create(0.8f), kite::FadeOut::create(0.8f), kite::DelayTime::create(0.2f), nullptr)));
}

}  // namespace

bool HelloScene::init() {
  if (!kite::Layer::init()) return false;
  // The white layer is added first, so it sits behind the layout.
  if (kite::LayerColor* white = kite::LayerColor::create(kite::Color4B(255, 255, 255, 255))) addChild(white);
  root = screen_widgets::loadLayout(kHelloLayout);
  if (root != nullptr) addChild(root);
  // Local z-order 10 keeps the button above the background skeleton, which onEnter adds at z-order
  // 0.
  if (kite::ui::Button* start = screen_widgets::attach(
          root, "btn_start",
          [this](kite::Ref* sender, kite::ui::Widget::TouchEventType type) { startButtonOnTouch(sender, type); }))
    start->setLocalZOrder(10);
  return true;
}

void HelloScene::onEnter() {
  kite::Layer::onEnter();
  // Without a layout there is nothing to hold the skeletons or the play picture.
  if (root == nullptr) return;
  backgroundRig = titleRig("Logo_bg_animation", "animation", true);
  if (backgroundRig != nullptr) {
    root->addChild(backgroundRig, 0);
    backgroundRig->setPosition(kite::Vec2(640, 360));
  }
  if (auto* play = screen_widgets::find<kite::ui::ImageView>(root, "img_play")) pulse(play);
  logoRig = titleRig("Logo_animation", "Logo_animation", false);
  if (logoRig != nullptr) {
    root->addChild(logoRig);
    logoRig->setPosition(kite::Vec2(640, 493));
  }
}

void HelloScene::startButtonOnTouch(kite::Ref*, kite::ui::Widget::TouchEventType type) {
  // The fade and the scene change start only on release, and only when the layout exists.
  if (type != kite::ui::Widget::TouchEventType::ENDED || root == nullptr) return;
  root->runAction(kite::Sequence::create(
      kite::FadeOut::create(0.5f),
      kite::CallFunc::create([] { ZQSystem::getInstance()->changeScene(ZQSystem::kMenu); }), nullptr));
}
