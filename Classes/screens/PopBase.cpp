/*
 * Gives every popup a dark sheet and a touch listener that swallows touches while blockTouches is
 * set. It also offers a shared drop-in entrance for the popup's layout and a way to attach a popup
 * at the top of its owner's scene. The lifecycle overrides only forward to Layer.
 */
#include "screens/PopBase.h"

#include "2d/ActionEase.h"
#include "2d/ActionInterval.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Scene.h"

void PopBase::removeFromParentAndCleanup(bool cleanup) { kite::Layer::removeFromParentAndCleanup(cleanup); }

void PopBase::onEnter() { kite::Layer::onEnter(); }

void PopBase::onEnterTransitionDidFinish() { kite::Layer::onEnterTransitionDidFinish(); }

void PopBase::onExit() { kite::Layer::onExit(); }

void PopBase::onExitTransitionDidStart() { kite::Layer::onExitTransitionDidStart(); }

bool PopBase::init() {
  if (!kite::Layer::init()) return false;
  // The sheet's z order keeps it behind every child the subclass adds.
  addChild(kite::LayerColor::create(kite::Color4B(0, 0, 0, kSheetAlpha)), kSheetZOrder);
  setTouchMode(ONE_BY_ONE);
  auto* listener = kite::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Returning true claims the touch, and swallowing keeps it from listeners further down; false
  // lets it through.
  listener->onTouchBegan = [this](kite::Touch* touch, kite::Event* event) { return onTouchBegan(touch, event); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

bool PopBase::onTouchBegan(kite::Touch* /*touch*/, kite::Event* /*event*/) { return blockTouches; }

void PopBase::runEnterAction(kite::Node* root) {
  if (root == nullptr) return;
  const kite::Vec2 place = root->getPosition();
  // A layout placed at (640, 360) starts at (640, 680) and falls back to (640, 360).
  root->setPosition(place.x, place.y + kEnterDrop);
  root->runAction(kite::EaseElasticOut::create(kite::MoveTo::create(kEnterSeconds, place)));
}

void PopBase::showOver(kite::Node* owner, PopBase* popup) {
  if (owner == nullptr || popup == nullptr) return;
  kite::Scene* scene = owner->getScene();
  // Without a scene, the popup is added to the owner itself.
  kite::Node* holder = scene != nullptr ? static_cast<kite::Node*>(scene) : owner;
  holder->addChild(popup, kTopZOrder);
}
