#pragma once
// Focus moving from one widget to another.
#include "base/Event.h"

namespace kite {

namespace ui {
class Widget;
}

class EventFocus : public Event {
 public:
  EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
      : Event(Type::FOCUS), _widgetGetFocus(widgetGetFocus), _widgetLoseFocus(widgetLoseFocus) {}

  ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }
  ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }

 private:
  // Not retained: the widgets outlive the dispatch that carries them.
  ui::Widget* _widgetGetFocus;
  ui::Widget* _widgetLoseFocus;
};

}  // namespace kite
