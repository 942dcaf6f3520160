/*
 * Turns the component's flags, fractions and margins into the owner node's position and content
 * size inside its parent. The setters keep the stored fractions and margins in step with where the
 * owner is now. refreshLayout later replays them against the parent's current size, one axis at a
 * time through placeLayoutComponentAxis, and then lays out the owner's children through Helper.
 * Each method that reads or moves the owner returns early when getOwnerParent gives null, keeping
 * only what it had already stored.
 */
#include "ui/LayoutComponent.h"

#include <algorithm>
#include <new>
#include <typeinfo>

#include "base/Create.h"
#include "base/Node.h"
#include "ui/Helper.h"
#include "ui/PageView.h"

namespace kite {
namespace ui {

namespace {

// One axis of a refresh. The near edge is the left or bottom one, the far
// edge the right or top one; edge values 1 and 2 pin to them, 3 to both.
struct LayoutComponentAxis {
  // Compared against the kComponentEdge constants below. refreshLayout fills it by casting
  // HorizontalEdge or VerticalEdge, whose values 0 to 3 match them.
  int edge;
  float parentLength;
  float anchor;
  // The left or bottom margin; farMargin is the right or top one.
  float nearMargin;
  float farMargin;
  // Inside the NONE and BOTH cases, stretch is checked before the percent flags.
  bool stretch;
  bool usingPercentLength;
  float percentLength;
  bool usingPositionPercent;
  float positionPercent;
};

constexpr int kComponentEdgeNone = 0;
constexpr int kComponentEdgeNear = 1;
constexpr int kComponentEdgeFar = 2;
constexpr int kComponentEdgeBoth = 3;

// Writes only what the chosen case decides, so a length or position it leaves untouched keeps the
// owner's current value. The position formulas read *length after it may have been rewritten, so
// the place follows the new length.
void placeLayoutComponentAxis(const LayoutComponentAxis& axis, float* length, float* position) {
  switch (axis.edge) {
    case kComponentEdgeNone:
      // With no edge, stretching sizes from the percent length and places from the near margin,
      // the same as the near-edge case.
      if (axis.stretch) {
        *length = axis.parentLength * axis.percentLength;
        *position = axis.nearMargin + axis.anchor * *length;
      } else {
        // Each flag acts on its own; with neither set, the owner keeps its place and size.
        if (axis.usingPositionPercent) *position = axis.parentLength * axis.positionPercent;
        if (axis.usingPercentLength) *length = axis.parentLength * axis.percentLength;
      }
      break;
    case kComponentEdgeNear:
      // The owner's near side sits nearMargin from the parent's near side, so the anchor lands
      // there plus anchor times length: margin 10, anchor 0.5, length 40 gives 30.
      if (axis.usingPercentLength || axis.stretch) *length = axis.parentLength * axis.percentLength;
      *position = axis.nearMargin + axis.anchor * *length;
      break;
    case kComponentEdgeFar:
      // Mirrors the near case from the parent's far side: parent 200, far margin 30, anchor 0.5,
      // length 40 gives 200 - (30 + 20) = 150.
      if (axis.usingPercentLength || axis.stretch) *length = axis.parentLength * axis.percentLength;
      *position = axis.parentLength - (axis.farMargin + (1.0f - axis.anchor) * *length);
      break;
    case kComponentEdgeBoth:
      // Stretching fills what the margins leave, clamped at zero when they overlap: parent 200,
      // margins 10 and 30, anchor 0.5 give length 160 and position 90.
      if (axis.stretch) {
        *length = std::max(0.0f, axis.parentLength - axis.nearMargin - axis.farMargin);
        *position = axis.nearMargin + axis.anchor * *length;
      } else {
        // Without stretch, the recorded position fraction alone places the owner and the margins
        // go unused.
        if (axis.usingPercentLength) *length = axis.parentLength * axis.percentLength;
        *position = axis.parentLength * axis.positionPercent;
      }
      break;
    // An edge value outside 0 to 3 leaves size and position as they were.
    default:
      break;
  }
}

}  // namespace

LayoutComponent::LayoutComponent() { _name = COMPONENT_NAME; }

LayoutComponent* LayoutComponent::create() {
  return finishCreate(new (std::nothrow) LayoutComponent(),
                      [](LayoutComponent* component) { return component->init(); });
}

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node) {
  // A component already stored under the name is returned through the cast, which gives null when
  // it is not a LayoutComponent.
  if (Component* existing = node->getComponent(COMPONENT_NAME)) return dynamic_cast<LayoutComponent*>(existing);
  LayoutComponent* component = create();
  // Also null when addComponent refuses the new component.
  if (component == nullptr || !node->addComponent(component)) return nullptr;
  return component;
}

bool LayoutComponent::init() { return Component::init(); }

Node* LayoutComponent::getOwnerParent() const { return _owner != nullptr ? _owner->getParent() : nullptr; }

// --- Edges and margins ---------------------------------------------------------

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge) {
  _horizontalEdge = edge;
  // Choosing NONE leaves the position-percent flag as it was.
  if (edge != HorizontalEdge::NONE) _usingPositionPercentX = false;
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  const Vec2 position = _owner->getPosition();
  const float parentWidth = parent->getContentSize().width;
  // The fraction is recorded even when an edge is set, so a later switch back to fractions, or
  // BOTH without stretch, keeps the owner where it is now: x 50 in a parent 200 wide gives 0.25.
  if (parentWidth != 0.0f) {
    _positionPercentX = position.x / parentWidth;
  } else {
    // A zero-width parent gives no usable fraction, so it is reset to zero, and an owner still
    // following the fraction is moved to x 0 to match it.
    _positionPercentX = 0.0f;
    if (_usingPositionPercentX) _owner->setPosition(Vec2(0.0f, position.y));
  }
  // Margins are captured last, from the position as it may have just been moved.
  refreshHorizontalMargin();
}

// Same steps as setHorizontalEdge, on the parent's height.
void LayoutComponent::setVerticalEdge(VerticalEdge edge) {
  _verticalEdge = edge;
  if (edge != VerticalEdge::NONE) _usingPositionPercentY = false;
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  const Vec2 position = _owner->getPosition();
  const float parentHeight = parent->getContentSize().height;
  if (parentHeight != 0.0f) {
    _positionPercentY = position.y / parentHeight;
  } else {
    _positionPercentY = 0.0f;
    if (_usingPositionPercentY) _owner->setPosition(Vec2(position.x, 0.0f));
  }
  refreshVerticalMargin();
}

void LayoutComponent::refreshHorizontalMargin() {
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  const float x = _owner->getPosition().x;
  const float anchor = _owner->getAnchorPoint().x;
  const float width = _owner->getContentSize().width;
  // x 50, anchor 0.5, width 20 give a left margin of 40; in a parent 200 wide the right margin is
  // 200 - 60 = 140.
  _leftMargin = x - anchor * width;
  _rightMargin = parent->getContentSize().width - (x + (1.0f - anchor) * width);
}

void LayoutComponent::refreshVerticalMargin() {
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  const float y = _owner->getPosition().y;
  const float anchor = _owner->getAnchorPoint().y;
  const float height = _owner->getContentSize().height;
  _bottomMargin = y - anchor * height;
  _topMargin = parent->getContentSize().height - (y + (1.0f - anchor) * height);
}

// --- Position fractions ----------------------------------------------------------

void LayoutComponent::setPositionPercentXEnabled(bool enabled) {
  // Only the flag changes; the owner moves at setPositionPercentX or the next refreshLayout.
  _usingPositionPercentX = enabled;
  if (enabled) _horizontalEdge = HorizontalEdge::NONE;
}

void LayoutComponent::setPositionPercentYEnabled(bool enabled) {
  _usingPositionPercentY = enabled;
  if (enabled) _verticalEdge = VerticalEdge::NONE;
}

void LayoutComponent::setPositionPercentX(float percentX) {
  // Stored before the parent check, so a fraction set while unparented is used by a later
  // refreshLayout when enabled.
  _positionPercentX = percentX;
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  _owner->setPositionX(parent->getContentSize().width * percentX);
  // The margins follow the move, so an edge chosen later starts from here.
  refreshHorizontalMargin();
}

void LayoutComponent::setPositionPercentY(float percentY) {
  _positionPercentY = percentY;
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  _owner->setPositionY(parent->getContentSize().height * percentY);
  refreshVerticalMargin();
}

// --- Size fractions and stretching -------------------------------------------------

void LayoutComponent::setPercentWidthEnabled(bool enabled) {
  // Flag only; the owner is resized by setPercentWidth or the next refreshLayout.
  _usingPercentWidth = enabled;
  if (enabled) _usingStretchWidth = false;
}

void LayoutComponent::setPercentHeightEnabled(bool enabled) {
  _usingPercentHeight = enabled;
  if (enabled) _usingStretchHeight = false;
}

void LayoutComponent::setStretchWidthEnabled(bool enabled) {
  _usingStretchWidth = enabled;
  if (enabled) _usingPercentWidth = false;
}

void LayoutComponent::setStretchHeightEnabled(bool enabled) {
  _usingStretchHeight = enabled;
  if (enabled) _usingPercentHeight = false;
}

void LayoutComponent::setPercentWidth(float percentWidth) {
  _percentWidth = percentWidth;
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  // Only the width changes; the height keeps its current value.
  Size size = _owner->getContentSize();
  size.width = parent->getContentSize().width * percentWidth;
  _owner->setContentSize(size);
  // A new width shifts the owner's left and right sides, so both margins are recomputed.
  refreshHorizontalMargin();
}

void LayoutComponent::setPercentHeight(float percentHeight) {
  _percentHeight = percentHeight;
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  Size size = _owner->getContentSize();
  size.height = parent->getContentSize().height * percentHeight;
  _owner->setContentSize(size);
  refreshVerticalMargin();
}

void LayoutComponent::setUsingPercentContentSize(bool enabled) {
  _usingPercentWidth = enabled;
  _usingPercentHeight = enabled;
}

void LayoutComponent::setPercentContentSize(const Vec2& percent) {
  // Each call resizes and refreshes the margins of its own axis only, so the order of the two
  // calls does not matter.
  setPercentWidth(percent.x);
  setPercentHeight(percent.y);
}

// --- Refresh -------------------------------------------------------------------------

void LayoutComponent::refreshLayout() {
  Node* parent = getOwnerParent();
  if (parent == nullptr) return;
  // Both axes start from the owner's current size and position, which the axis helper keeps
  // wherever its case writes nothing.
  const Size parentSize = parent->getContentSize();
  const Vec2 anchor = _owner->getAnchorPoint();
  Size size = _owner->getContentSize();
  Vec2 position = _owner->getPosition();

  // Vertical below passes bottom as the near margin and top as the far one.
  placeLayoutComponentAxis({static_cast<int>(_horizontalEdge), parentSize.width, anchor.x, _leftMargin, _rightMargin,
                            _usingStretchWidth, _usingPercentWidth, _percentWidth, _usingPositionPercentX,
                            _positionPercentX},
                           &size.width, &position.x);
  placeLayoutComponentAxis({static_cast<int>(_verticalEdge), parentSize.height, anchor.y, _bottomMargin, _topMargin,
                            _usingStretchHeight, _usingPercentHeight, _percentHeight, _usingPositionPercentY,
                            _positionPercentY},
                           &size.height, &position.y);

  // Position and size are computed together first, so neither setter call depends on the other.
  _owner->setPosition(position);
  _owner->setContentSize(size);

  // A page view places its pages itself; their anchored children follow.
  if (typeid(*_owner) == typeid(PageView)) {
    // typeid matches PageView exactly, so a subclass of it takes the other branch.
    auto* pageView = static_cast<PageView*>(_owner);
    pageView->forceDoLayout();
    // Pages are laid out only after forceDoLayout has placed them.
    for (Layout* page : pageView->getPages()) Helper::doLayout(page);
  } else {
    Helper::doLayout(_owner);
  }
}

}  // namespace ui
}  // namespace kite
