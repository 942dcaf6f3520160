// Widget touches: the widget's own swallowing touch listener and the hooks
// of the touch model. The phases below claim nothing yet; the touch model
// (hit test, clipping parents, the phases and their callbacks) fills them.
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == _touchEnabled) return;
  _touchEnabled = enabled;
  if (enabled) {
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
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

bool Widget::hitTest(const Vec2&) const { return false; }

bool Widget::onTouchBegan(Touch*, Event*) { return false; }

void Widget::onTouchMoved(Touch*, Event*) {}

void Widget::onTouchEnded(Touch*, Event*) {}

void Widget::onTouchCancelled(Touch*, Event*) {}

void Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) {}

bool Widget::isClippingParentContainsPoint(const Vec2&) { return true; }

void Widget::pushDownEvent() {}

void Widget::moveEvent() {}

void Widget::releaseUpEvent() {}

void Widget::cancelUpEvent() {}

}  // namespace ui
}  // namespace kite
