#include "ui/RelativeLayoutManager.h"

#include <functional>
#include <new>
#include <queue>
#include <utility>
#include <vector>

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
  placeInWalkOrder(layout);
  _unplacedCount = 0;
  _widgetChildren.clear();
  _widgetIndexByName.clear();
  _widget = nullptr;
  _relativeWidgetParameter = nullptr;
}

void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout) {
  const Vector<Node*>& elements = layout->getLayoutElements();
  _widgetIndexByName.reserve(static_cast<size_t>(elements.size()));
  for (Node* element : elements) {
    auto* widget = dynamic_cast<Widget*>(element);
    if (widget == nullptr) continue;
    RelativeLayoutParameter* parameter = relativeParameterOf(widget);
    if (parameter == nullptr) continue;
    parameter->_placed = false;
    ++_unplacedCount;
    // Only the first widget of a name is ever found; an empty name is never
    // looked for.
    if (!parameter->getRelativeName().empty()) {
      _widgetIndexByName.emplace(parameter->getRelativeName(), static_cast<int32_t>(_widgetChildren.size()));
    }
    _widgetChildren.pushBack(widget);
  }
}

// A widget is placed at the first visit of the walks, in list order, at
// which its sibling's parameter is placed: later in the same walk when it
// comes after the widget that placed that parameter, else in the next walk.
// Visits are kept in a heap by (walk, place in the list), so the widgets
// are placed, and read their siblings, in the very order of the walks.
// Placed flags belong to parameters, which code (not files) may share
// between widgets: the placing of a parameter is what wakes the widgets
// waiting for it.
void RelativeLayoutManager::placeInWalkOrder(LayoutProtocol* layout) {
  const auto count = static_cast<int32_t>(_widgetChildren.size());
  const int64_t walks = _unplacedCount;
  std::unordered_map<const RelativeLayoutParameter*, int32_t> parameterNumbers;
  parameterNumbers.reserve(static_cast<size_t>(count));
  std::vector<int32_t> parameterOf(count);
  // The number of the parameter each widget waits for; -1 for a widget
  // placed in the first walk.
  std::vector<int32_t> waitsFor(count, -1);
  for (int32_t i = 0; i < count; ++i) {
    parameterOf[i] = parameterNumbers.emplace(relativeParameterOf(_widgetChildren.at(i)), i).first->second;
  }
  for (int32_t i = 0; i < count; ++i) {
    Widget* widget = _widgetChildren.at(i);
    if (!alignsToSibling(relativeParameterOf(widget)->getAlign())) continue;
    if (getRelativeWidget(widget) != nullptr) waitsFor[i] = parameterNumbers.at(_relativeWidgetParameter);
  }
  // The widgets waiting for each parameter, grouped by its number.
  std::vector<int32_t> firstWaiting(static_cast<size_t>(count) + 1, 0);
  for (int32_t i = 0; i < count; ++i) {
    if (waitsFor[i] >= 0) ++firstWaiting[waitsFor[i] + 1];
  }
  for (int32_t n = 0; n < count; ++n) firstWaiting[n + 1] += firstWaiting[n];
  std::vector<int32_t> waiting(firstWaiting[count]);
  std::vector<int32_t> filled(firstWaiting.begin(), firstWaiting.end() - 1);
  for (int32_t i = 0; i < count; ++i) {
    if (waitsFor[i] >= 0) waiting[filled[waitsFor[i]]++] = i;
  }

  using Visit = std::pair<int64_t, int32_t>;
  std::vector<Visit> firstWalk;
  for (int32_t i = 0; i < count; ++i) {
    if (waitsFor[i] < 0) firstWalk.emplace_back(1, i);
  }
  std::priority_queue<Visit, std::vector<Visit>, std::greater<Visit>> visits(std::greater<Visit>(),
                                                                              std::move(firstWalk));
  while (!visits.empty()) {
    const auto [walk, i] = visits.top();
    visits.pop();
    if (walk > walks) break;
    Widget* widget = _widgetChildren.at(i);
    RelativeLayoutParameter* parameter = relativeParameterOf(widget);
    if (parameter->_placed) continue;
    _widget = widget;
    if (!calculateFinalPositionWithRelativeWidget(layout)) continue;
    calculateFinalPositionWithRelativeAlign();
    widget->setPosition(Vec2(_finalPositionX, _finalPositionY));
    parameter->_placed = true;
    const int32_t number = parameterOf[i];
    for (int32_t k = firstWaiting[number]; k < firstWaiting[number + 1]; ++k) {
      const int32_t next = waiting[k];
      visits.emplace(next > i ? walk : walk + 1, next);
    }
  }
}

Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
  _relativeWidgetParameter = nullptr;
  const std::string& name = relativeParameterOf(widget)->getRelativeToWidgetName();
  if (name.empty()) return nullptr;
  const auto found = _widgetIndexByName.find(name);
  if (found == _widgetIndexByName.end()) return nullptr;
  Widget* sibling = _widgetChildren.at(found->second);
  _relativeWidgetParameter = relativeParameterOf(sibling);
  return sibling;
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
