// Widget size and position: the custom size against the renderer's natural
// size, percents of the parent's size, boundaries, and the layout-component
// branches of the percent setters.
#include "base/Director.h"
#include "ui/LayoutComponent.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

namespace {

// part / whole, or 0 when the whole is not greater than 0.
float fractionOf(float part, float whole) { return whole > 0.0f ? part / whole : 0.0f; }

}  // namespace

// Copies the parent's content size into *size and returns true. With no parent it returns false
// and leaves *size as it was, so each caller keeps its own fallback.
bool Widget::readParentContentSize(Size* size) const {
  if (_parent == nullptr) return false;
  *size = _parent->getContentSize();
  return true;
}

// The asked-for size is always stored as _customSize, even when the size shown ends up different.
void Widget::setContentSize(const Size& contentSize) {
  ProtectedNode::setContentSize(contentSize);
  _customSize = contentSize;
  // When the custom size is ignored and sizes are not unified, the renderer's natural size is
  // shown instead. _customSize keeps the request, so turning ignore off later restores it.
  if (!_unifySize && _ignoreSize) {
    // Through the node setter, so the anchor point in points follows the
    // size actually shown rather than the one asked for.
    ProtectedNode::setContentSize(getVirtualRendererSize());
  }
  Size parent;
  // The size percent is recomputed only while running, with a parent and without a layout
  // component. For example, a custom width of 50 in a parent 200 wide gives 0.25, and a parent
  // width of 0 gives 0 rather than a division by zero.
  if (!_usingLayoutComponent && _running && readParentContentSize(&parent)) {
    _sizePercent.set(fractionOf(_customSize.width, parent.width), fractionOf(_customSize.height, parent.height));
  }
  // This runs on every call, even when the size did not change, so child widgets are laid out
  // again each time.
  onSizeChanged();
}

void Widget::onSizeChanged() {
  // A layout component handles the children itself. Otherwise each child that is a Widget
  // recomputes its size and position against this content size, and plain nodes are skipped.
  if (_usingLayoutComponent) return;
  for (Node* child : _children) {
    if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(_contentSize);
  }
}

void Widget::setSizePercent(const Vec2& percent) {
  // With a layout component the percent goes only to the component. Nothing is stored here, and if
  // no component can be bound the call does nothing.
  if (_usingLayoutComponent) {
    LayoutComponent* component = getOrCreateLayoutComponent();
    if (component == nullptr) return;
    component->setUsingPercentContentSize(true);
    component->setPercentContentSize(percent);
    component->refreshLayout();
    return;
  }
  _sizePercent = percent;
  Size customSize = _customSize;
  Size parent;
  // Outside a running tree, or with no parent, the old custom size is kept and the percent waits
  // for a later layout. For example, (0.5, 0.25) in a 400x200 parent gives 200x50.
  if (_running && readParentContentSize(&parent)) customSize.setSize(parent.width * percent.x, parent.height * percent.y);
  setContentSize(_ignoreSize ? getVirtualRendererSize() : customSize);
  // setContentSize stored whatever it was given, possibly the renderer size, as _customSize. It is
  // set back here to the size derived from the percent.
  _customSize = customSize;
}

void Widget::setSizeType(SizeType type) {
  _sizeType = type;
  if (!_usingLayoutComponent) return;
  if (LayoutComponent* component = getOrCreateLayoutComponent()) {
    component->setUsingPercentContentSize(type == SizeType::PERCENT);
  }
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  // With unified sizes the flag is left unchanged and the custom size is simply applied again.
  if (_unifySize) {
    setContentSize(_customSize);
    return;
  }
  if (_ignoreSize == ignore) return;
  _ignoreSize = ignore;
  setContentSize(ignore ? getVirtualRendererSize() : _customSize);
}

// When ignoring or unified, the shown size follows the new texture size. In that branch
// _customSize also becomes the texture size, because setContentSize stores what it gets.
void Widget::updateContentSizeWithTextureSize(const Size& size) {
  if (_unifySize || _ignoreSize) {
    setContentSize(size);
  } else {
    setContentSize(_customSize);
  }
}

void Widget::prepareInLoad() {
  // Only percent-sized widgets without a layout component are affected. It uses the node setter,
  // so the size percent is not recomputed and children are not laid out.
  if (_usingLayoutComponent || _sizeType != SizeType::PERCENT) return;
  Size parent;
  if (!readParentContentSize(&parent)) parent = Director::getInstance()->getWinSize();
  // For example, a percent of (0.5, 0.5) with no parent and a 960x640 window gives 480x320.
  _customSize = Size(parent.width * _sizePercent.x, parent.height * _sizePercent.y);
  ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
}

// Called from the parent's onSizeChanged with the parent's new content size.
void Widget::updateSizeAndPosition(const Size& parentSize) {
  switch (_sizeType) {
    case SizeType::ABSOLUTE:
      setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
      // Recomputed from the given parentSize, after setContentSize may already have set it from
      // the actual parent.
      _sizePercent.set(fractionOf(_customSize.width, parentSize.width),
                       fractionOf(_customSize.height, parentSize.height));
      break;
    case SizeType::PERCENT: {
      Size customSize(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
      setContentSize(_ignoreSize ? getVirtualRendererSize() : customSize);
      // Same order as in setSizePercent: setContentSize overwrote _customSize, so the
      // percent-derived size is put back.
      _customSize = customSize;
      break;
    }
  }

  Vec2 position = getPosition();
  switch (_positionType) {
    case PositionType::ABSOLUTE:
      if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
        _positionPercent = Vec2::ZERO;
      } else {
        _positionPercent.set(position.x / parentSize.width, position.y / parentSize.height);
      }
      break;
    case PositionType::PERCENT:
      // For example, a percent of (0.5, 0.5) in a 300x100 parent places the widget at (150, 50).
      position.set(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
      break;
  }
  // setPosition may again recompute _positionPercent, this time from the widget parent's content
  // size.
  setPosition(position);
}

void Widget::setPosition(const Vec2& position) {
  Widget* parent = getWidgetParent();
  // Each move while running under a widget parent, without a layout component, keeps
  // _positionPercent current. A zero width or height gives (0, 0).
  if (!_usingLayoutComponent && _running && parent != nullptr) {
    const Size& size = parent->getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) {
      _positionPercent = Vec2::ZERO;
    } else {
      _positionPercent.set(position.x / size.width, position.y / size.height);
    }
  }
  ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
  if (_usingLayoutComponent) {
    LayoutComponent* component = getOrCreateLayoutComponent();
    if (component == nullptr) return;
    component->setPositionPercentX(percent.x);
    component->setPositionPercentY(percent.y);
    component->refreshLayout();
    return;
  }
  _positionPercent = percent;
  Widget* parent = getWidgetParent();
  // When not running or without a widget parent, only the percent is stored. A PERCENT-positioned
  // widget applies it later in updateSizeAndPosition.
  if (_running && parent != nullptr) {
    const Size& size = parent->getContentSize();
    setPosition(Vec2(size.width * percent.x, size.height * percent.y));
  }
}

const Vec2& Widget::getPositionPercent() {
  // Not const, because it may bind a layout component and then refreshes the cached percent from
  // it.
  if (_usingLayoutComponent) {
    if (LayoutComponent* component = getOrCreateLayoutComponent()) {
      _positionPercent.set(component->getPositionPercentX(), component->getPositionPercentY());
    }
  }
  return _positionPercent;
}

void Widget::setPositionType(PositionType type) {
  _positionType = type;
  if (!_usingLayoutComponent) return;
  if (LayoutComponent* component = getOrCreateLayoutComponent()) {
    const bool percent = type == PositionType::PERCENT;
    component->setPositionPercentXEnabled(percent);
    component->setPositionPercentYEnabled(percent);
  }
}

// The binding can return null, and every caller here checks for that.
LayoutComponent* Widget::getOrCreateLayoutComponent() { return LayoutComponent::bindLayoutComponent(this); }

// For example, x = 100, anchor x 0.5 and width 40 give a left boundary of 80 and a right boundary
// of 120.
float Widget::getLeftBoundary() const { return _position.x - _anchorPoint.x * _contentSize.width; }

float Widget::getBottomBoundary() const { return _position.y - _anchorPoint.y * _contentSize.height; }

float Widget::getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }

float Widget::getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }

Vec2 Widget::getWorldPosition() const {
  return convertToWorldSpace(Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

void Widget::applyScale9IgnoreSize(bool scale9Enabled, bool& savedIgnoreSize) {
  if (scale9Enabled) {
    // The flag is read before the call because ignoreContentAdaptWithSize changes _ignoreSize.
    // Turning scale-9 off restores the saved flag.
    const bool ignoreBefore = _ignoreSize;
    ignoreContentAdaptWithSize(false);
    savedIgnoreSize = ignoreBefore;
  } else {
    ignoreContentAdaptWithSize(savedIgnoreSize);
  }
}

}  // namespace ui
}  // namespace kite
