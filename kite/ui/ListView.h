#pragma once
// kite::ui::ListView: a layout that lines its items up. Only adding items
// stands here so far.
#include "ui/Layout.h"

namespace kite {
namespace ui {

class ListView : public Layout {
 public:
  // A new autoreleased list view, or null when init fails.
  static ListView* create();

  // Adds the item as a child, after the others.
  void pushBackCustomItem(Widget* item);
};

}  // namespace ui
}  // namespace kite
