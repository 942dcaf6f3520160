// Layout focus: where focus goes next inside a panel. Along a linear stack
// it steps to the next or previous child; entering a panel it goes to the
// child nearest to (or farthest from) the widget it leaves; at the ends of a
// stack it leaves for the enclosing panel, or wraps round when the panel
// loops.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/Layout.h"

namespace kite {
namespace ui {

namespace {
using FocusDirection = Widget::FocusDirection;

bool isFocusDirection(FocusDirection direction) {
  const auto value = static_cast<int32_t>(direction);
  return value >= 0 && value <= 3;
}

// Whether the widget ends every linear panel above it in the direction.
bool isLastInFocusContainers(Widget* widget, FocusDirection direction) {
  for (;;) {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (parent == nullptr) return true;
    if (!isFocusDirection(direction)) return false;
    const Vector<Node*>& children = parent->getChildren();
    const ssize_t index = children.getIndex(widget);
    const bool first = index == 0;
    const bool last = index >= 0 && index == children.size() - 1;
    switch (parent->getLayoutType()) {
      case Layout::Type::HORIZONTAL:
        if (direction == FocusDirection::LEFT && !first) return false;
        if (direction == FocusDirection::RIGHT && !last) return false;
        break;
      case Layout::Type::VERTICAL:
        if (direction == FocusDirection::UP && !first) return false;
        if (direction == FocusDirection::DOWN && !last) return false;
        break;
      default:
        return false;
    }
    widget = parent;
  }
}

// Whether a panel above the widget wraps focus round in the direction.
bool ancestorLoopsFocus(Widget* widget, FocusDirection direction) {
  const bool horizontal = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
  const bool vertical = direction == FocusDirection::UP || direction == FocusDirection::DOWN;
  for (auto* parent = dynamic_cast<Layout*>(widget->getParent()); parent != nullptr;
       parent = dynamic_cast<Layout*>(parent->getParent())) {
    if (!parent->isLoopFocus()) continue;
    switch (parent->getLayoutType()) {
      case Layout::Type::HORIZONTAL:
        if (horizontal) return true;
        break;
      case Layout::Type::VERTICAL:
        if (vertical) return true;
        break;
      default:
        return false;
    }
  }
  return false;
}

// Depth first, looking inside child panels as they come.
Widget* firstNonPanelWidget(const Layout* layout) {
  for (Node* child : layout->getChildren()) {
    if (auto* panel = dynamic_cast<Layout*>(child)) {
      if (Widget* found = firstNonPanelWidget(panel)) return found;
    } else if (auto* widget = dynamic_cast<Widget*>(child)) {
      return widget;
    }
  }
  return nullptr;
}

// The starting value of a search: nothing found yet.
float noFocusDistance(bool farthest) {
  return farthest ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
}

bool isBetterFocusDistance(float distance, float best, bool farthest) {
  return farthest ? distance > best : distance < best;
}
}  // namespace

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
  // Focus arrives at the panel (or the panel holds it): hand it on.
  if (_isFocusPassing || isFocused()) {
    _isFocusPassing = false;
    // A child handing focus straight back while the panel is choosing one.
    if (_isChoosingFocusedChild) return current;
    auto* parent = dynamic_cast<Layout*>(getParent());
    if (_passFocusToChild) {
      Widget* next = passFocusToChild(direction, current);
      if (dynamic_cast<Layout*>(next) != nullptr && parent != nullptr) {
        parent->_isFocusPassing = true;
        return parent->findNextFocusedWidget(direction, this);
      }
      return next;
    }
    if (parent == nullptr) return this;
    parent->_isFocusPassing = true;
    return parent->findNextFocusedWidget(direction, this);
  }
  if (current == nullptr || (!current->isFocused() && dynamic_cast<Layout*>(current) == nullptr)) return current;

  bool along = false;
  bool forward = false;
  switch (getLayoutType()) {
    case Type::HORIZONTAL:
      along = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
      forward = direction == FocusDirection::RIGHT;
      break;
    case Type::VERTICAL:
      along = direction == FocusDirection::UP || direction == FocusDirection::DOWN;
      forward = direction == FocusDirection::DOWN;
      break;
    default:
      return current;
  }
  if (!isFocusDirection(direction)) return current;
  if (along) return findFocusedWidgetAlongStack(direction, current, forward);
  // Across the stack: leave the panel unless nothing lies beyond it.
  if (isLastInFocusContainers(this, direction) && !ancestorLoopsFocus(current, direction)) return current;
  return Widget::findNextFocusedWidget(direction, this);
}

Widget* Layout::findFocusedWidgetAlongStack(FocusDirection direction, Widget* current, bool forward) {
  const Vector<Node*>& children = getChildren();
  const ssize_t count = children.size();
  // The place of `current` among the children, carried from round to round
  // rather than searched for in each.
  ssize_t at = children.getIndex(current);
  // Each round passes over one child that takes no focus; with a wrap that
  // is at most twice round the children.
  for (ssize_t round = 0; round <= 2 * count; ++round) {
    const ssize_t index = at < 0 ? (forward ? 0 : count - 1) : (forward ? at + 1 : at - 1);
    ssize_t nextAt = -1;
    if (index < 0 || index >= count) {
      const bool canWrap = _loopFocus && hasFocusEnabledChildWidget();
      if (!canWrap) {
        if (!_loopFocus && (!isLastInFocusContainers(current, direction) || ancestorLoopsFocus(this, direction))) {
          return Widget::findNextFocusedWidget(direction, this);
        }
        return dynamic_cast<Layout*>(current) != nullptr ? current : getCurrentFocusedWidget();
      }
      nextAt = getChildWidgetPosition(forward ? 0 : count - 1);
    } else {
      nextAt = getChildWidgetPosition(index);
    }
    if (nextAt < 0) return current;
    auto* next = static_cast<Widget*>(children.at(nextAt));
    if (!next->isFocusEnabled()) {
      current = next;
      at = nextAt;
      continue;
    }
    if (auto* panel = dynamic_cast<Layout*>(next)) {
      panel->_isFocusPassing = true;
      return panel->findNextFocusedWidget(direction, panel);
    }
    dispatchFocusEvent(current, next);
    return next;
  }
  return current;
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
  if (!hasFocusEnabledChildWidget()) return this;
  Widget* base = getCurrentFocusedWidget();
  // Coming from beyond the panel's first widget reaches into it from the
  // near side; otherwise the far side is the one facing the base. A panel
  // holding no widget but panels has no first widget: nearest then.
  bool farthest = false;
  Widget* first = firstNonPanelWidget(this);
  if (base != nullptr && first != nullptr) {
    const Vec2 from = getWorldCenterPoint(base);
    const Vec2 to = getWorldCenterPoint(first);
    switch (direction) {
      case FocusDirection::LEFT:
        farthest = !(from.x > to.x);
        break;
      case FocusDirection::RIGHT:
        farthest = from.x > to.x;
        break;
      case FocusDirection::UP:
        farthest = !(from.y < to.y);
        break;
      case FocusDirection::DOWN:
        farthest = !(from.y > to.y);
        break;
    }
  }
  _isChoosingFocusedChild = true;
  Widget* child = getChildWidgetByIndex(findChildWidgetIndexByDistance(direction, base, farthest));
  Widget* next = child;
  if (auto* panel = dynamic_cast<Layout*>(child)) {
    panel->_isFocusPassing = true;
    next = panel->findNextFocusedWidget(direction, panel);
  } else if (child != nullptr) {
    dispatchFocusEvent(current, child);
  }
  _isChoosingFocusedChild = false;
  return next != nullptr ? next : current;
}

int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
  return findChildWidgetIndexByDistance(direction, baseWidget, false);
}

int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget) {
  return findChildWidgetIndexByDistance(direction, baseWidget, true);
}

int Layout::findChildWidgetIndexByDistance(FocusDirection direction, Widget* baseWidget, bool farthest) {
  const Vector<Node*>& children = getChildren();
  const auto count = static_cast<int>(children.size());
  if (baseWidget == nullptr || baseWidget == this) {
    for (int i = 0; i < count; ++i) {
      auto* widget = dynamic_cast<Widget*>(children.at(i));
      if (widget != nullptr && widget->isFocusEnabled()) return i;
    }
    return 0;
  }
  if (!isFocusDirection(direction)) return 0;
  const Vec2 base = getWorldCenterPoint(baseWidget);
  float best = noFocusDistance(farthest);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    auto* widget = dynamic_cast<Widget*>(children.at(i));
    if (widget == nullptr || !widget->isFocusEnabled()) continue;
    auto* panel = dynamic_cast<Layout*>(widget);
    const float distance = panel != nullptr ? panel->calculateDistanceToWidget(baseWidget, farthest)
                                            : getWorldCenterPoint(widget).distance(base);
    if (isBetterFocusDistance(distance, best, farthest)) {
      best = distance;
      found = i;
    }
  }
  return found;
}

float Layout::calculateDistanceToWidget(Widget* baseWidget, bool farthest) {
  const Vec2 base = getWorldCenterPoint(baseWidget);
  float best = noFocusDistance(farthest);
  for (Node* child : getChildren()) {
    float distance = 0.0f;
    if (auto* panel = dynamic_cast<Layout*>(child)) {
      distance = panel->calculateDistanceToWidget(baseWidget, farthest);
    } else if (auto* widget = dynamic_cast<Widget*>(child); widget != nullptr && widget->isFocusEnabled()) {
      distance = getWorldCenterPoint(widget).distance(base);
    } else {
      continue;
    }
    // Whole units, so near ties go to the earlier child; trunc keeps the
    // no-candidate extremes finite where an integer cast would overflow.
    distance = std::trunc(distance);
    if (isBetterFocusDistance(distance, best, farthest)) best = distance;
  }
  return best;
}

Size Layout::getLayoutAccumulatedSize() const {
  Size sum;
  int widgetCount = 0;
  for (Node* child : getChildren()) {
    if (auto* panel = dynamic_cast<Layout*>(child)) {
      const Size inner = panel->getLayoutAccumulatedSize();
      sum.width += inner.width;
      sum.height += inner.height;
    } else if (auto* widget = dynamic_cast<Widget*>(child)) {
      ++widgetCount;
      Margin margin;
      if (LayoutParameter* parameter = widget->getLayoutParameter()) margin = parameter->getMargin();
      const Size& size = widget->getContentSize();
      sum.width += size.width + (margin.left + margin.right) * 0.5f;
      sum.height += size.height + (margin.top + margin.bottom) * 0.5f;
    }
  }
  // Across the stack the panel is as thick as one widget on average; with
  // no widget to share it among the sum stands.
  if (widgetCount == 0) return sum;
  const auto n = static_cast<float>(widgetCount);
  switch (getLayoutType()) {
    case Type::HORIZONTAL:
      sum.height -= (n - 1.0f) * sum.height / n;
      break;
    case Type::VERTICAL:
      sum.width -= (n - 1.0f) * sum.width / n;
      break;
    default:
      break;
  }
  return sum;
}

Vec2 Layout::getWorldCenterPoint(Widget* widget) {
  auto* panel = dynamic_cast<Layout*>(widget);
  const Size size = panel != nullptr ? panel->getLayoutAccumulatedSize() : widget->getContentSize();
  return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

Widget* Layout::getChildWidgetByIndex(ssize_t index) const {
  const ssize_t position = getChildWidgetPosition(index);
  return position < 0 ? nullptr : static_cast<Widget*>(getChildren().at(position));
}

ssize_t Layout::getChildWidgetPosition(ssize_t index) const {
  const Vector<Node*>& children = getChildren();
  const ssize_t count = children.size();
  for (ssize_t i = std::max<ssize_t>(index, 0); i < count; ++i) {
    if (dynamic_cast<Widget*>(children.at(i)) != nullptr) return i;
  }
  for (ssize_t i = std::min(index, count) - 1; i >= 0; --i) {
    if (dynamic_cast<Widget*>(children.at(i)) != nullptr) return i;
  }
  return -1;
}

bool Layout::hasFocusEnabledChildWidget() const {
  for (Node* child : getChildren()) {
    auto* widget = dynamic_cast<Widget*>(child);
    if (widget != nullptr && widget->isFocusEnabled()) return true;
  }
  return false;
}

}  // namespace ui
}  // namespace kite
