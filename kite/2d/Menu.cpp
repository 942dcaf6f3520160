/*
 * Builds a centred, window-sized menu layer from items given as a null-terminated list or an
 * array, and runs one touch at a time through two states. onTouchBegan picks the item under the
 * touch and enters TRACKING_TOUCH; onTouchMoved moves the selection as the finger crosses items;
 * onTouchEnded activates the selected item and onTouchCancelled does not, both returning to
 * WAITING. _selectedItem is a raw pointer, so removeChild and onExit clear it.
 */
#include "2d/Menu.h"

#include <new>

#include "2d/MenuItem.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/StringUtils.h"
#include "base/Touch.h"

namespace kite {

Menu* Menu::create(MenuItem* item, ...) {
  va_list args;
  va_start(args, item);
  Menu* menu = createWithItems(item, args);
  va_end(args);
  return menu;
}

Menu* Menu::createWithItems(MenuItem* firstItem, va_list args) {
  Vector<MenuItem*> items;
  // Reading stops at the first null; items keep their argument order.
  for (MenuItem* item = firstItem; item != nullptr; item = va_arg(args, MenuItem*)) items.pushBack(item);
  return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
  return finishCreate(new (std::nothrow) Menu(), [&](Menu* menu) { return menu->initWithArray(items); });
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  _enabled = true;
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  const Size& winSize = _director->getWinSize();
  setContentSize(winSize);
  // The menu sits at the window's centre, e.g. (480, 320) in a 960x640 window.
  setPosition(winSize.width * 0.5f, winSize.height * 0.5f);
  // Later items stack on top, so they win where items overlap.
  int z = 0;
  // Each item gets the next local z, 0, 1, 2 and so on, in array order.
  for (MenuItem* item : items) addChild(item, z++);
  _selectedItem = nullptr;
  _state = State::WAITING;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  setTouchMode(ONE_BY_ONE);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
  // The selection is not retained, so it is dropped before the child goes and no later touch
  // reaches a removed item.
  if (child == _selectedItem) _selectedItem = nullptr;
  Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
  // Leaving mid-touch unselects the item and resets the state; otherwise onTouchBegan would refuse
  // every later touch.
  if (_state == State::TRACKING_TOUCH) {
    if (_selectedItem != nullptr) {
      _selectedItem->unselected();
      _selectedItem = nullptr;
    }
    _state = State::WAITING;
  }
  Layer::onExit();
}

std::string Menu::getDescription() const { return StringUtils::format("<Menu | Tag = %d>", _tag); }

MenuItem* Menu::getItemForTouch(Touch* touch) {
  const Vec2 location = touch->getLocation();
  // Walks _children from the back, so later entries are tried first.
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
    const Vec2 local = item->convertToNodeSpace(location);
    Rect box = item->rect();
    // rect() is in the parent's space but local is in the item's own, so the origin is zeroed: a
    // 100x40 item hits local (30,10) and misses (-1,10).
    box.origin = Vec2::ZERO;
    if (box.containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/) {
  // One finger at a time.
  if (_state != State::WAITING || !_visible || !_enabled) return false;
  for (Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->getParent()) {
    // A hidden ancestor hides the menu, so the touch is declined.
    if (!ancestor->isVisible()) return false;
  }
  _selectedItem = getItemForTouch(touch);
  if (_selectedItem == nullptr) return false;
  _state = State::TRACKING_TOUCH;
  _selectedItem->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/) {
  MenuItem* current = getItemForTouch(touch);
  if (current == _selectedItem) return;
  if (_selectedItem != nullptr) _selectedItem->unselected();
  _selectedItem = current;
  if (_selectedItem != nullptr) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {
  // An activation may remove the menu from its scene.
  retain();
  if (_selectedItem != nullptr) {
    _selectedItem->unselected();
    // Unselecting first restores the item's normal look before its callback runs.
    _selectedItem->activate();
  }
  _state = State::WAITING;
  release();
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
  retain();
  // A cancelled touch unselects without activating.
  if (_selectedItem != nullptr) _selectedItem->unselected();
  _state = State::WAITING;
  release();
}

}  // namespace kite
