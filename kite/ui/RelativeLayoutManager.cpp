#include "ui/RelativeLayoutManager.h"

#include <new>

#include "ui/LayoutParameter.h"
#include "ui/LayoutProtocol.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

namespace {

using Align = RelativeLayoutParameter::RelativeAlign;

RelativeLayoutParameter* relativeParameterOf(Widget* widget) {
  return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
}

bool alignsToSibling(Align align) { return align >= Align::ABOVE_ALIGN_LEFT && align <= Align::BELOW_ALIGN_RIGHT; }

// Which margins an alignment faces, indexed by the alignment: x +1 adds the
// left margin, -1 takes the right one away; y -1 takes the top margin away,
// +1 adds the bottom one.
struct MarginSides {
  int x;
  int y;
};
constexpr MarginSides kMarginSidesByAlign[] = {
    {1, -1},  {1, -1}, {0, -1}, {-1, -1}, {1, 0},  {0, 0},  {-1, 0}, {1, 1},
    {0, 1},   {-1, 1}, {1, 1},  {0, 1},   {-1, 1}, {-1, -1}, {-1, 0}, {-1, 1},
    {1, -1},  {1, 0},  {1, 1},  {1, -1},  {0, -1}, {-1, -1},
};

}  // namespace

RelativeLayoutManager* RelativeLayoutManager::create() {
  auto* manager = new (std::nothrow) RelativeLayoutManager();
  if (manager != nullptr) manager->autorelease();
  return manager;
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
  collectWidgets(layout);
  while (_unplacedCount > 0) {
    for (Widget* widget : _widgetChildren) {
      RelativeLayoutParameter* parameter = relativeParameterOf(widget);
      if (parameter == nullptr || parameter->_placed) continue;
      _widget = widget;
      if (!calculateFinalPositionWithRelativeWidget(layout)) continue;
      calculateFinalPositionWithRelativeAlign();
      widget->setPosition(Vec2(_finalPositionX, _finalPositionY));
      parameter->_placed = true;
    }
    --_unplacedCount;
  }
  _widgetChildren.clear();
  _widget = nullptr;
  _relativeWidgetParameter = nullptr;
}

void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout) {
  for (Node* element : layout->getLayoutElements()) {
    auto* widget = dynamic_cast<Widget*>(element);
    if (widget == nullptr) continue;
    RelativeLayoutParameter* parameter = relativeParameterOf(widget);
    if (parameter == nullptr) continue;
    parameter->_placed = false;
    ++_unplacedCount;
    _widgetChildren.pushBack(widget);
  }
}

Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
  _relativeWidgetParameter = nullptr;
  const std::string& name = relativeParameterOf(widget)->getRelativeToWidgetName();
  if (name.empty()) return nullptr;
  for (Widget* sibling : _widgetChildren) {
    RelativeLayoutParameter* parameter = relativeParameterOf(sibling);
    if (parameter != nullptr && parameter->getRelativeName() == name) {
      _relativeWidgetParameter = parameter;
      return sibling;
    }
  }
  return nullptr;
}

bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout) {
  const Vec2& anchor = _widget->getAnchorPoint();
  const Size& size = _widget->getContentSize();
  const Align align = relativeParameterOf(_widget)->getAlign();
  _finalPositionX = 0.0f;
  _finalPositionY = 0.0f;

  Widget* sibling = getRelativeWidget(_widget);
  if (alignsToSibling(align)) {
    // Without a sibling the widget is placed at the origin, once.
    if (sibling == nullptr) return true;
    if (!_relativeWidgetParameter->_placed) return false;
    const float l = sibling->getLeftBoundary();
    const float r = sibling->getRightBoundary();
    const float b = sibling->getBottomBoundary();
    const float t = sibling->getTopBoundary();
    const Size& siblingSize = sibling->getContentSize();

    const float aboveY = t + anchor.y * size.height;
    const float belowY = b - (1.0f - anchor.y) * size.height;
    const float topAlignedY = t - (1.0f - anchor.y) * size.height;
    const float middleY = b + siblingSize.height * 0.5f + anchor.y * size.height - size.height * 0.5f;
    const float bottomAlignedY = b + anchor.y * size.height;
    const float leftOfX = l - (1.0f - anchor.x) * size.width;
    const float rightOfX = r + anchor.x * size.width;
    const float leftAlignedX = l + anchor.x * size.width;
    const float centreX = l + siblingSize.width * 0.5f + anchor.x * size.width - size.width * 0.5f;
    const float rightAlignedX = r - (1.0f - anchor.x) * size.width;

    const float x[] = {leftAlignedX, centreX,  rightAlignedX, leftOfX,      leftOfX,  leftOfX,
                       rightOfX,     rightOfX, rightOfX,      leftAlignedX, centreX,  rightAlignedX};
    const float y[] = {aboveY,   aboveY,  aboveY,         topAlignedY, middleY, bottomAlignedY,
                       topAlignedY, middleY, bottomAlignedY, belowY,      belowY,  belowY};
    const int index = static_cast<int>(align) - static_cast<int>(Align::ABOVE_ALIGN_LEFT);
    _finalPositionX = x[index];
    _finalPositionY = y[index];
    return true;
  }

  const Size layoutSize = layout->getLayoutContentSize();
  const float leftX = anchor.x * size.width;
  const float centreX = layoutSize.width * 0.5f - (0.5f - anchor.x) * size.width;
  const float rightX = layoutSize.width - (1.0f - anchor.x) * size.width;
  const float topY = layoutSize.height - (1.0f - anchor.y) * size.height;
  const float middleY = layoutSize.height * 0.5f - (0.5f - anchor.y) * size.height;
  const float bottomY = anchor.y * size.height;
  const int value = static_cast<int>(align);
  if (value < 0 || value > static_cast<int>(Align::IN_PARENT_BOTTOM_RIGHT)) return true;
  // NONE places like IN_PARENT_TOP_LEFT; then rows of three from the top.
  const int cell = value == 0 ? 0 : value - 1;
  const float columns[] = {leftX, centreX, rightX};
  const float rows[] = {topY, middleY, bottomY};
  _finalPositionX = columns[cell % 3];
  _finalPositionY = rows[cell / 3];
  return true;
}

void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
  const RelativeLayoutParameter* parameter = relativeParameterOf(_widget);
  const int value = static_cast<int>(parameter->getAlign());
  if (value < 0 || value > static_cast<int>(Align::BELOW_ALIGN_RIGHT)) return;
  const Margin& margin = parameter->getMargin();
  const MarginSides sides = kMarginSidesByAlign[value];
  if (sides.x > 0) _finalPositionX += margin.left;
  if (sides.x < 0) _finalPositionX -= margin.right;
  if (sides.y < 0) _finalPositionY -= margin.top;
  if (sides.y > 0) _finalPositionY += margin.bottom;
}

}  // namespace ui
}  // namespace kite
