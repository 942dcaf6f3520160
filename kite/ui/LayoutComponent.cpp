#include "ui/LayoutComponent.h"

#include <new>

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
