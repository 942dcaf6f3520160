/*
 * Places the children of a linear panel one after another: top to bottom for the vertical manager,
 * left to right for the horizontal one. Each doLayout keeps a running cursor, the next free top or
 * left edge, and walks the panel's elements through forEachLinearChild. It sets each widget
 * against the cursor using its anchor, gravity and margins, then moves the cursor past it.
 * Elements that are not widgets or lack a linear parameter are skipped and leave the cursor where
 * it was.
 */
#include "ui/LayoutManager.h"

#include <new>

#include "ui/LayoutParameter.h"
#include "ui/LayoutProtocol.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

namespace {

// Calls place(widget, gravity, margin) for each element of a linear panel
// that is a widget whose current parameter is linear.
template <typename Place>
void forEachLinearChild(LayoutProtocol* layout, const Place& place) {
  for (Node* element : layout->getLayoutElements()) {
    auto* widget = dynamic_cast<Widget*>(element);
    if (widget == nullptr) continue;
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
    if (parameter == nullptr) continue;
    place(widget, parameter->getGravity(), parameter->getMargin());
  }
}

}  // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
  auto* manager = new (std::nothrow) LinearVerticalLayoutManager();
  if (manager != nullptr) manager->autorelease();
  return manager;
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
  using Gravity = LinearLayoutParameter::LinearGravity;
  const Size layoutSize = layout->getLayoutContentSize();
  // The cursor starts at the panel's top, since y grows upward.
  float top = layoutSize.height;
  forEachLinearChild(layout, [&](Widget* widget, Gravity gravity, const Margin& margin) {
    const Vec2& anchor = widget->getAnchorPoint();
    const Size& size = widget->getContentSize();
    // Puts the widget's top side on the cursor: cursor 100, height 20, anchor 0.5 give 90, and a
    // top margin of 5 makes 85.
    float y = top - (1.0f - anchor.y) * size.height;
    float x;
    switch (gravity) {
      case Gravity::RIGHT:
        x = layoutSize.width - (1.0f - anchor.x) * size.width;
        break;
      case Gravity::CENTER_HORIZONTAL:
        x = layoutSize.width * 0.5f - (0.5f - anchor.x) * size.width;
        break;
      default:
        // Left alignment: any gravity other than right or center horizontal lands here.
        x = anchor.x * size.width;
        break;
    }
    x += margin.left;
    y -= margin.top;
    // The two-float setter: a vertical stack leaves the position percent alone.
    widget->setPosition(x, y);
    // The next cursor is this widget's bottom side less its bottom margin: 85 - 10 - 3 = 72 with a
    // bottom margin of 3.
    top = widget->getPositionY() - anchor.y * size.height - margin.bottom;
  });
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
  auto* manager = new (std::nothrow) LinearHorizontalLayoutManager();
  if (manager != nullptr) manager->autorelease();
  return manager;
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
  using Gravity = LinearLayoutParameter::LinearGravity;
  const Size layoutSize = layout->getLayoutContentSize();
  float left = 0.0f;
  forEachLinearChild(layout, [&](Widget* widget, Gravity gravity, const Margin& margin) {
    const Vec2& anchor = widget->getAnchorPoint();
    const Size& size = widget->getContentSize();
    // Puts the widget's left side on the cursor: cursor 0, width 30, anchor 0.5 give 15, and a
    // left margin of 4 makes 19.
    float x = left + anchor.x * size.width;
    float y;
    switch (gravity) {
      case Gravity::BOTTOM:
        y = anchor.y * size.height;
        break;
      case Gravity::CENTER_VERTICAL:
        y = layoutSize.height * 0.5f - (0.5f - anchor.y) * size.height;
        break;
      default:
        // Any gravity other than bottom or center vertical aligns the top side with the panel's
        // top.
        y = layoutSize.height - (1.0f - anchor.y) * size.height;
        break;
    }
    x += margin.left;
    y -= margin.top;
    widget->setPosition(Vec2(x, y));
    // The cursor moves to getRightBoundary plus the right margin, so the next widget starts after
    // this one's gap.
    left = widget->getRightBoundary() + margin.right;
  });
}

}  // namespace ui
}  // namespace kite
