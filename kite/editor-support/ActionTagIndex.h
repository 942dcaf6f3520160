#pragma once
// editor::ActionTagIndex: the widgets under a root by action tag, walked
// once, so that each of a layout's action nodes finds its widget without
// walking the tree again (a walk per node made a large file quadratic).
//
// A tag maps to the widget the search by tag finds
// (ui::Helper::seekActionWidgetByActionTag): the first in pre-order over
// the root and its widget children's subtrees. A root that is not a widget
// indexes nothing. The index does not follow later changes to the tree:
// make it where it is used and drop it there.
#include <unordered_map>

namespace kite {
class Ref;
namespace ui {
class Widget;
}
}  // namespace kite

namespace editor {

class ActionTagIndex {
 public:
  explicit ActionTagIndex(kite::Ref* root);

  // The widget of the tag, or null.
  kite::ui::Widget* find(int tag) const;

 private:
  std::unordered_map<int, kite::ui::Widget*> _widgets;
};

}  // namespace editor
