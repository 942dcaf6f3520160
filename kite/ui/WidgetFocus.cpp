// Widget focus: the class-wide focused widget and the default focus-changed
// callback. Moving focus between widgets (the search and the focus event)
// comes with focus navigation; until then the focus stays where it is.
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

Widget* Widget::findNextFocusedWidget(FocusDirection, Widget* current) { return current; }

void Widget::dispatchFocusEvent(Widget*, Widget*) {}

}  // namespace ui
}  // namespace kite
