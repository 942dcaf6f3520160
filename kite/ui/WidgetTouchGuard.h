#pragma once
// Keeps a widget alive while one of its touch phases runs: a callback may
// remove it from the tree, and the phase still has work to do on it.
#include "ui/Widget.h"

namespace kite {
namespace ui {

class WidgetTouchGuard {
 public:
  explicit WidgetTouchGuard(Widget* widget) : _widget(widget) { _widget->retain(); }
  ~WidgetTouchGuard() { _widget->release(); }
  WidgetTouchGuard(const WidgetTouchGuard&) = delete;
  WidgetTouchGuard& operator=(const WidgetTouchGuard&) = delete;

 private:
  Widget* _widget;
};

}  // namespace ui
}  // namespace kite
