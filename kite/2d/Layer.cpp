/*
 * Implements the base layer, a window-sized node whose touches, keys and accelerometer samples
 * reach virtual callbacks through an event listener that exists only while that input is on. Each
 * setter compares with its stored flag first, so repeating a value does nothing. Enabling an input
 * builds a listener whose lambdas capture this and forward to the virtual handlers, then registers
 * it with scene-graph priority; disabling removes it and clears the pointer. A change of touch
 * mode or swallowing on an enabled layer rebuilds the touch listener by switching touch off and
 * on.
 */
#include "2d/Layer.h"

#include <new>

#include "base/Create.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouch.h"
#include "base/StringUtils.h"
#include "platform/Device.h"

namespace kite {

Layer* Layer::create() {
  return finishCreate(new (std::nothrow) Layer(), [](Layer* layer) { return layer->init(); });
}

Layer::Layer() {
  _ignoreAnchorPointForPosition = true;
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() = default;

bool Layer::init() {
  // The content size is taken from the window once, here; nothing else in this file updates it.
  setContentSize(_director->getWinSize());
  return true;
}

std::string Layer::getDescription() const { return StringUtils::format("<Layer | Tag = %d>", _tag); }

// ---------------------------------------------------------------------------
// Touches

void Layer::setTouchEnabled(bool enabled) {
  // Returning early also keeps a second listener from being registered for the same input.
  if (_touchEnabled == enabled) return;
  _touchEnabled = enabled;
  if (enabled) {
    if (_touchListener != nullptr) return;
    if (_touchMode == ONE_BY_ONE) {
      auto* listener = EventListenerTouchOneByOne::create();
      // Swallowing is set only on the one-by-one listener; the all-at-once listener gets no such
      // setting.
      listener->setSwallowTouches(_swallowsTouches);
      // The lambdas capture this and call through virtual dispatch, so subclass overrides receive
      // the events.
      listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
      listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
      listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
      listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
      _touchListener = listener;
    } else {
      auto* listener = EventListenerTouchAllAtOnce::create();
      listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesBegan(touches, event);
      };
      listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesMoved(touches, event);
      };
      listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesEnded(touches, event);
      };
      listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesCancelled(touches, event);
      };
      _touchListener = listener;
    }
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
  } else {
    _eventDispatcher->removeEventListener(_touchListener);
    // Cleared so that enabling again builds a fresh listener instead of hitting the guard above.
    _touchListener = nullptr;
  }
}

void Layer::setTouchMode(TouchMode mode) {
  if (_touchMode == mode) return;
  _touchMode = mode;
  if (_touchEnabled) {
    // Mode and swallowing are fixed when the listener is built, so a change needs a new listener.
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
  if (_swallowsTouches == swallowsTouches) return;
  _swallowsTouches = swallowsTouches;
  if (_touchEnabled) {
    setTouchEnabled(false);
    setTouchEnabled(true);
  }
}

bool Layer::onTouchBegan(Touch*, Event*) { return true; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

// ---------------------------------------------------------------------------
// Accelerometer and keys

void Layer::setAccelerometerEnabled(bool enabled) {
  if (_accelerometerEnabled == enabled) return;
  _accelerometerEnabled = enabled;
  // The device is switched even when the listener step below then does nothing else.
  Device::setAccelerometerEnabled(enabled);
  // Any earlier listener is removed first, so at most one is registered.
  if (_accelerationListener != nullptr) {
    _eventDispatcher->removeEventListener(_accelerationListener);
    _accelerationListener = nullptr;
  }
  if (enabled) {
    _accelerationListener = EventListenerAcceleration::create(
        [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); });
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
  }
}

void Layer::setAccelerometerInterval(double interval) {
  // The interval is not stored, so a call while off or not running is lost.
  if (_accelerometerEnabled && _running) Device::setAccelerometerInterval(interval);
}

void Layer::onAcceleration(Acceleration*, Event*) {}

void Layer::setKeyboardEnabled(bool enabled) {
  if (_keyboardEnabled == enabled) return;
  _keyboardEnabled = enabled;
  // The same remove-then-rebuild order as for the accelerometer keeps one keyboard listener at
  // most.
  if (_keyboardListener != nullptr) {
    _eventDispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
  }
  if (enabled) {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) { onKeyPressed(key, event); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) { onKeyReleased(key, event); };
    _keyboardListener = listener;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
  }
}

void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}
void Layer::onKeyReleased(EventKeyboard::KeyCode, Event*) {}

}  // namespace kite
