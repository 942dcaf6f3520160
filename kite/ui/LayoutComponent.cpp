#include "ui/LayoutComponent.h"

#include <new>

#include "base/Node.h"

namespace kite {
namespace ui {

LayoutComponent::LayoutComponent() { _name = COMPONENT_NAME; }

LayoutComponent* LayoutComponent::create() {
  auto* component = new (std::nothrow) LayoutComponent();
  if (component != nullptr && component->init()) {
    component->autorelease();
    return component;
  }
  delete component;
  return nullptr;
}

bool LayoutComponent::init() { return Component::init(); }

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node) {
  if (node == nullptr) return nullptr;
  if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(COMPONENT_NAME))) return existing;
  LayoutComponent* component = create();
  if (component == nullptr || !node->addComponent(component)) return nullptr;
  return component;
}

void LayoutComponent::setPositionPercentXEnabled(bool enabled) {
  _usingPositionPercentX = enabled;
  if (enabled) _horizontalEdge = HorizontalEdge::NONE;
}

void LayoutComponent::setPositionPercentYEnabled(bool enabled) {
  _usingPositionPercentY = enabled;
  if (enabled) _verticalEdge = VerticalEdge::NONE;
}

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge) {
  _horizontalEdge = edge;
  if (edge != HorizontalEdge::NONE) _usingPositionPercentX = false;
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge) {
  _verticalEdge = edge;
  if (edge != VerticalEdge::NONE) _usingPositionPercentY = false;
}

void LayoutComponent::setPercentWidthEnabled(bool enabled) {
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

void LayoutComponent::setUsingPercentContentSize(bool enabled) {
  _usingPercentWidth = enabled;
  _usingPercentHeight = enabled;
}

void LayoutComponent::setPercentContentSize(const Vec2& percent) {
  _percentWidth = percent.x;
  _percentHeight = percent.y;
}

// The owner's placement against its parent comes with the edges, margins and
// stretching of the component; until then the owner stays where it is.
void LayoutComponent::refreshLayout() {}

}  // namespace ui
}  // namespace kite
