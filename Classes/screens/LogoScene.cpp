/*
 * Runs the launch screen: the logo fades in and out over a white layer, then the title screen is
 * requested. The request is retried until no popup stands in the scene.
 */
#include "screens/LogoScene.h"

#include "ZQSystem.h"
#include "screens/PopBase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Layer.h"
#include "2d/Sprite.h"

namespace {
constexpr const char* kLogoPicture = "imgs/logo/img_logo1.png";
constexpr float kLogoFadeSeconds = 1.5f;
// How often a hand-over held by a popup looks again.
constexpr float kHeldLookSeconds = 0.1f;
}  // namespace

bool LogoScene::init() {
  if (!kite::Layer::init()) return false;
  background = kite::LayerColor::create(kite::Color4B(255, 255, 255, 255));
  if (background == nullptr) return false;
  // The very low z keeps the white layer behind every other child.
  addChild(background, -10000000);
  moviePart1();
  return true;
}

void LogoScene::moviePart1() {
  kite::Sprite* logo = kite::Sprite::create(kLogoPicture);
  if (logo == nullptr) return;
  background->addChild(logo);
  logo->setPosition(kite::Vec2(640, 360));
  logo->setOpacity(0);
  kite::FadeIn* fadeIn = kite::FadeIn::create(kLogoFadeSeconds);
  logo->runAction(kite::Sequence::create(
      fadeIn, fadeIn->reverse(), kite::CallFunc::create([this] { showTitle(); }), nullptr));
}

void LogoScene::showTitle() {
  // Popups may be added to the scene rather than to this layer, so the parent's children are
  // searched, or this layer's when it has no parent.
  kite::Node* scene = getParent() != nullptr ? getParent() : this;
  for (kite::Node* child : scene->getChildren()) {
    if (dynamic_cast<PopBase*>(child) != nullptr) {
      // A popup is still up, so the check runs again in 0.1 s until none remains.
      runAction(kite::Sequence::create(kite::DelayTime::create(kHeldLookSeconds),
                                       kite::CallFunc::create([this] { showTitle(); }), nullptr));
      return;
    }
  }
  ZQSystem::getInstance()->changeScene(ZQSystem::kTitle);
}
