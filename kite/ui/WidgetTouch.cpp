// Widget touches: the widget's own swallowing touch listener, which touches
// it claims (visible, enabled, hit and inside every clipping panel above),
// the pressed look while the finger is inside, reports to the parent widget
// before the widget's own callbacks, and the callbacks of each phase.
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "ui/Layout.h"
#include "ui/Widget.h"
#include "ui/WidgetTouchGuard.h"

namespace kite {
namespace ui {

namespace {
bool widgetAncestorsEnabled(Widget* widget) {
  // Only Widget ancestors are checked, skipping plain nodes between them; one disabled ancestor
  // refuses the touch.
  for (Widget* ancestor = Widget::getAncestorWidget(widget); ancestor != nullptr;
       ancestor = Widget::getAncestorWidget(ancestor)) {
    if (!ancestor->isEnabled()) return false;
  }
  return true;
}

bool widgetAncestorsVisible(const Node* node) {
  // Every node ancestor is checked, widget or not, so a single hidden ancestor refuses the touch.
  for (const Node* ancestor = node->getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
    if (!ancestor->isVisible()) return false;
  }
  return true;
}
}  // namespace

void Widget::setTouchEnabled(bool enabled) {
  // The same value returns early, so the listener is never added or released twice. It is retained
  // while enabled and released on disabling.
  if (enabled == _touchEnabled) return;
  _touchEnabled = enabled;
  if (enabled) {
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    // Swallowing keeps a touch this widget claimed from reaching listeners below it.
    _touchListener->setSwallowTouches(true);
    // Virtual calls, so subclasses' handlers run.
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
  } else {
    _eventDispatcher->removeEventListener(_touchListener);
    _touchListener->release();
    _touchListener = nullptr;
  }
}

bool Widget::isSwallowTouches() const { return _touchListener != nullptr && _touchListener->isSwallowTouches(); }

// Returns the nearest Widget above node, skipping plain nodes, or null for a null node or when no
// widget lies above.
Widget* Widget::getAncestorWidget(Node* node) {
  if (node == nullptr) return nullptr;
  for (Node* parent = node->getParent(); parent != nullptr; parent = parent->getParent()) {
    if (auto* widget = dynamic_cast<Widget*>(parent)) return widget;
  }
  return nullptr;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  const Vec2 point = convertToNodeSpace(worldPoint);
  // The edges count as inside. For a 100x50 widget the point (100, 50) hits, and (100.1, 0)
  // misses.
  return point.x >= 0.0f && point.y >= 0.0f && point.x <= _contentSize.width && point.y <= _contentSize.height;
}

// Finds the nearest clipping Layout among the widget parents. The point must lie inside it and,
// through the recursive call, inside every clipping layout above it. _affectByClipping becomes
// true whenever such a layout exists, even if the point is outside.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) {
  _affectByClipping = false;
  Layout* clippingParent = nullptr;
  for (Widget* parent = getWidgetParent(); parent != nullptr; parent = parent->getWidgetParent()) {
    auto* layout = dynamic_cast<Layout*>(parent);
    if (layout != nullptr && layout->isClippingEnabled()) {
      clippingParent = layout;
      break;
    }
  }
  if (clippingParent == nullptr) return true;
  _affectByClipping = true;
  if (!clippingParent->hitTest(worldPoint)) return false;
  return clippingParent->isClippingParentContainsPoint(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  // _hit is reset on every begin, so an earlier hit never carries over. Returning false lets the
  // dispatcher offer the touch to others, and this widget gets no further phases of that touch.
  _hit = false;
  if (isVisible() && isEnabled() && widgetAncestorsEnabled(this) && widgetAncestorsVisible(this)) {
    _touchBeganPosition = touch->getLocation();
    _hit = hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
  }
  if (!_hit) return false;
  // The guard is taken before the parent's intercept and the callbacks, either of which may remove
  // the widget from the tree.
  WidgetTouchGuard guard(this);
  setHighlighted(true);
  // The parent widget hears each phase before this widget's own callback runs.
  if (_propagateTouchEvents) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::BEGAN, this, touch);
  }
  pushDownEvent();
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  WidgetTouchGuard guard(this);
  _touchMovePosition = touch->getLocation();
  // Only the widget's own rectangle: the pressed look follows the finger.
  setHighlighted(hitTest(_touchMovePosition));
  if (_propagateTouchEvents) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::MOVED, this, touch);
  }
  moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  WidgetTouchGuard guard(this);
  _touchEndPosition = touch->getLocation();
  if (_propagateTouchEvents) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::ENDED, this, touch);
  }
  // Read before clearing. It holds whether the last move was inside the widget, so lifting the
  // finger outside cancels instead of clicking.
  const bool highlighted = _highlight;
  setHighlighted(false);
  if (highlighted) {
    releaseUpEvent();
  } else {
    cancelUpEvent();
  }
}

void Widget::onTouchCancelled(Touch*, Event*) {
  WidgetTouchGuard guard(this);
  // Unlike the other phases, a cancel is not reported to the parent.
  setHighlighted(false);
  cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  // The base version passes the event up unchanged, so the nearest widget that overrides this
  // method receives it.
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
  WidgetTouchGuard guard(this);
  if (_touchEventCallback) _touchEventCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
  WidgetTouchGuard guard(this);
  if (_touchEventCallback) _touchEventCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
  WidgetTouchGuard guard(this);
  if (_touchEventCallback) _touchEventCallback(this, TouchEventType::ENDED);
  // The touch callback gets ENDED before the click callback runs.
  if (_clickEventCallback) _clickEventCallback(this);
}

void Widget::cancelUpEvent() {
  WidgetTouchGuard guard(this);
  if (_touchEventCallback) _touchEventCallback(this, TouchEventType::CANCELED);
}

}  // namespace ui
}  // namespace kite
