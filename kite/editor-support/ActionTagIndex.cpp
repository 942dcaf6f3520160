/*
 * Builds a tag-to-widget map with one walk from the root, using a stack instead of recursion; the
 * constructor fills the map and find only looks tags up afterwards.
 */
#include "editor-support/ActionTagIndex.h"

#include <vector>

#include "ui/Widget.h"

namespace editor {

ActionTagIndex::ActionTagIndex(kite::Ref* root) {
  auto* widget = dynamic_cast<kite::ui::Widget*>(root);
  if (widget == nullptr) return;
  // Pre-order without recursion: the first widget of a tag is kept.
  std::vector<kite::ui::Widget*> pending{widget};
  while (!pending.empty()) {
    kite::ui::Widget* next = pending.back();
    pending.pop_back();
    _widgets.emplace(next->getActionTag(), next);
    const auto& children = next->getChildren();
    // Children are pushed last to first so the first child pops first, giving pre-order; emplace
    // never overwrites a key, so the earliest widget of a tag stays.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (auto* childWidget = dynamic_cast<kite::ui::Widget*>(*child)) pending.push_back(childWidget);
    }
  }
}

kite::ui::Widget* ActionTagIndex::find(int tag) const {
  const auto found = _widgets.find(tag);
  return found == _widgets.end() ? nullptr : found->second;
}

}  // namespace editor
