#pragma once
// kite::ui::PageView: a layout that shows its pages one at a time. Only
// adding pages stands here so far.
#include "ui/Layout.h"

namespace kite {
namespace ui {

class PageView : public Layout {
 public:
  // A new autoreleased page view, or null when init fails.
  static PageView* create();

  // Appends the page as a child.
  void addPage(Layout* page);
};

}  // namespace ui
}  // namespace kite
