/*
 * Makes the layer that carries the joypad and records the window size at init. init fails, and
 * create returns null, when the joypad cannot be made.
 */
#include "hud/HudLayer.h"

#include <new>

#include "hud/Joypad.h"
#include "base/Create.h"
#include "base/Director.h"

HudLayer* HudLayer::create() {
  return kite::finishCreate(new (std::nothrow) HudLayer(), [](HudLayer* layer) { return layer->init(); });
}

bool HudLayer::init() {
  if (!kite::Layer::init()) return false;
  winSize = kite::Director::getInstance()->getWinSize();
  joypad = Joypad::create();
  if (joypad == nullptr) return false;
  addChild(joypad);
  return true;
}
