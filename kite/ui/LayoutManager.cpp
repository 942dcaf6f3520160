#include "ui/LayoutManager.h"

#include <new>

#include "ui/LayoutParameter.h"
#include "ui/LayoutProtocol.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

namespace {

// An element of a linear panel: a widget whose current parameter is linear.
struct LinearChild {
  Widget* widget = nullptr;
  LinearLayoutParameter* parameter = nullptr;
};

LinearChild asLinearChild(Node* element) {
  LinearChild child;
  child.widget = dynamic_cast<Widget*>(element);
  if (child.widget != nullptr) {
    child.parameter = dynamic_cast<LinearLayoutParameter*>(child.widget->getLayoutParameter());
  }
  if (child.parameter == nullptr) child.widget = nullptr;
  return child;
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
  float top = layoutSize.height;
  for (Node* element : layout->getLayoutElements()) {
    LinearChild child = asLinearChild(element);
    if (child.widget == nullptr) continue;
    const Vec2& anchor = child.widget->getAnchorPoint();
    const Size& size = child.widget->getContentSize();
    const Margin& margin = child.parameter->getMargin();

    float y = top - (1.0f - anchor.y) * size.height;
    float x;
    switch (child.parameter->getGravity()) {
      case Gravity::RIGHT:
        x = layoutSize.width - (1.0f - anchor.x) * size.width;
        break;
      case Gravity::CENTER_HORIZONTAL:
        x = layoutSize.width * 0.5f - (0.5f - anchor.x) * size.width;
        break;
      default:
        x = anchor.x * size.width;
        break;
    }
    x += margin.left;
    y -= margin.top;
    // The two-float setter: a vertical stack leaves the position percent alone.
    child.widget->setPosition(x, y);
    top = child.widget->getPositionY() - anchor.y * size.height - margin.bottom;
  }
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
  for (Node* element : layout->getLayoutElements()) {
    LinearChild child = asLinearChild(element);
    if (child.widget == nullptr) continue;
    const Vec2& anchor = child.widget->getAnchorPoint();
    const Size& size = child.widget->getContentSize();
    const Margin& margin = child.parameter->getMargin();

    float x = left + anchor.x * size.width;
    float y;
    switch (child.parameter->getGravity()) {
      case Gravity::BOTTOM:
        y = anchor.y * size.height;
        break;
      case Gravity::CENTER_VERTICAL:
        y = layoutSize.height * 0.5f - (0.5f - anchor.y) * size.height;
        break;
      default:
        y = layoutSize.height - (1.0f - anchor.y) * size.height;
        break;
    }
    x += margin.left;
    y -= margin.top;
    child.widget->setPosition(Vec2(x, y));
    left = child.widget->getRightBoundary() + margin.right;
  }
}

}  // namespace ui
}  // namespace kite
