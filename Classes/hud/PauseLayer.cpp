/*
 * Builds the pause menu from its layout file, centres it in the window and binds its four named
 * buttons to member handlers. Each handler acts only on the release of a touch. Continue removes
 * the menu and then starts play through the stage controller, if one exists. Restart asks the
 * controller to restart, leaving for the menu destroys the controller and changes scene, and close
 * calls the close callback and then removes the menu.
 */
#include "hud/PauseLayer.h"

#include <new>

#include "ZQSystem.h"
#include "stage/GameBLL.h"
#include "base/Create.h"
#include "base/Director.h"
#include "editor-support/SceneLoader.h"
#include "ui/Button.h"
#include "ui/Helper.h"

namespace {

constexpr const char* kPauseLayoutFile = "KiteRes/PauseLayer.ksb";

using PauseTouchType = kite::ui::Widget::TouchEventType;

}  // namespace

PauseLayer* PauseLayer::create() {
  // The nothrow new gives a null pointer instead of throwing when allocation fails; that pointer
  // and the init step are both handed to kite::finishCreate.
  return kite::finishCreate(new (std::nothrow) PauseLayer(), [](PauseLayer* menu) { return menu->init(); });
}

PauseLayer::~PauseLayer() = default;

bool PauseLayer::init() {
  if (!PopBase::init()) return false;
  root = kite::SceneLoader::getInstance()->createNode(kPauseLayoutFile);
  // A missing layout fails init outright, unlike the popups that fall back to an empty node.
  if (root == nullptr) return false;
  addChild(root);
  const kite::Size window = kite::Director::getInstance()->getWinSize();
  // The layout is centred on the window; for a 1280 by 720 window it sits at (640, 360).
  root->setPosition(kite::Vec2(window.width / 2, window.height / 2));
  // Each widget name is paired with its member handler. A name missing from the layout, or one
  // naming a widget that is not a Button, fails the dynamic_cast and is skipped.
  const std::pair<const char*, void (PauseLayer::*)(kite::Ref*, PauseTouchType)> handlers[] = {
      {"btn_continue", &PauseLayer::onContinue},
      {"btn_restart", &PauseLayer::onRestart},
      {"btn_exit", &PauseLayer::onExitToMenu},
      {"btn_close", &PauseLayer::onClose},
  };
  for (const auto& [name, handler] : handlers) {
    auto* button = dynamic_cast<kite::ui::Button*>(kite::ui::Helper::seekWidgetByName(root, name));
    if (button == nullptr) continue;
    button->addTouchEventListener(
        [this, handler = handler](kite::Ref* sender, PauseTouchType type) { (this->*handler)(sender, type); });
  }
  return true;
}

void PauseLayer::onEnter() {
  PopBase::onEnter();
  runEnterAction(root);
}

// Each handler touches nothing of the menu once it has removed itself: the
// parent may have held the last reference.

void PauseLayer::onContinue(kite::Ref* /*sender*/, PauseTouchType type) {
  if (type != PauseTouchType::ENDED) return;
  removeFromParentAndCleanup(true);
  // The controller is looked up only after the removal; when none exists, the menu closes and
  // nothing restarts play.
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->startGame();
}

void PauseLayer::onRestart(kite::Ref* /*sender*/, PauseTouchType type) {
  if (type != PauseTouchType::ENDED) return;
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->restartGame();
}

void PauseLayer::onExitToMenu(kite::Ref* /*sender*/, PauseTouchType type) {
  if (type != PauseTouchType::ENDED) return;
  // The menu is built without a controller.
  GameBLL::destroyInstance();
  ZQSystem::getInstance()->changeScene(ZQSystem::kMenu, nullptr);
}

void PauseLayer::onClose(kite::Ref* /*sender*/, PauseTouchType type) {
  if (type != PauseTouchType::ENDED) return;
  // The callback runs while the menu is still attached to its parent.
  if (closeCallback) closeCallback(this);
  removeFromParentAndCleanup(true);
}
