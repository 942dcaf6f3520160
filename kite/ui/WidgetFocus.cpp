// Widget focus: the class-wide focused widget, the default focus-changed
// callback, the focus event and the widget's part of the search (panels do
// the rest, LayoutFocus.cpp).
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventFocus.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

Widget* Widget::_focusedWidget = nullptr;

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus) {
  if (widgetLostFocus != nullptr) widgetLostFocus->_focused = false;
  if (widgetGetFocus != nullptr) {
    widgetGetFocus->_focused = true;
    _focusedWidget = widgetGetFocus;
  }
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
  // The game's own choice wins over every rule.
  if (onNextFocusedWidget && onNextFocusedWidget(direction) != nullptr) {
    Widget* next = onNextFocusedWidget(direction);
    dispatchFocusEvent(this, next);
    return next;
  }
  auto* currentPanel = dynamic_cast<Layout*>(current);
  if (!_focused && currentPanel == nullptr) return current;
  if (auto* parent = dynamic_cast<Layout*>(getParent())) return parent->findNextFocusedWidget(direction, current);
  return currentPanel != nullptr ? currentPanel->findNextFocusedWidget(direction, current) : current;
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus) {
  // A widget that does not hold focus cannot lose it: the holder does.
  if (widgetLoseFocus != nullptr && !widgetLoseFocus->isFocused()) widgetLoseFocus = _focusedWidget;
  if (widgetGetFocus == widgetLoseFocus) return;
  // Both stay alive while their callbacks run.
  if (widgetGetFocus != nullptr) widgetGetFocus->retain();
  if (widgetLoseFocus != nullptr) widgetLoseFocus->retain();
  if (widgetGetFocus != nullptr && widgetGetFocus->onFocusChanged) {
    widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
  }
  if (widgetLoseFocus != nullptr && widgetLoseFocus->onFocusChanged) {
    widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
  }
  EventFocus event(widgetLoseFocus, widgetGetFocus);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
  if (widgetLoseFocus != nullptr) widgetLoseFocus->release();
  if (widgetGetFocus != nullptr) widgetGetFocus->release();
}

}  // namespace ui
}  // namespace kite
