// ScrollView: creation, the inner container and its sizing, jumps, child
// forwarding, touch routing and events. The motion lives in
// ScrollViewMotion.cpp.
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Director.h"
#include "base/Touch.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "ui/WidgetTouchGuard.h"

namespace kite {
namespace ui {

namespace {
// The inner container among the view's protected children.
constexpr int kInnerContainerZ = 1;
constexpr int kInnerContainerTag = 1;
}  // namespace

// Registers the class under the name "ScrollView" with the object factory, which builds instances
// through createInstance and so through create.
ObjectFactory::TInfo ScrollView::typeInfo("ScrollView", &ScrollView::createInstance);

// Two-step construction: a view whose init fails is deleted and null is returned, and a successful
// one is handed back autoreleased.
ScrollView* ScrollView::create() {
  auto* view = new (std::nothrow) ScrollView();
  if (view != nullptr && view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

Ref* ScrollView::createInstance() { return create(); }

// Touch is switched on at construction, before init runs.
ScrollView::ScrollView() { setTouchEnabled(true); }

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
  if (!Layout::init()) return false;
  setClippingEnabled(true);
  _innerContainer->setTouchEnabled(false);
  return true;
}

void ScrollView::initRenderer() {
  Layout::initRenderer();
  // A white, fully opaque container that cascades both lets the view's own colour and opacity pass
  // through unchanged to the scrolled children.
  _innerContainer = Layout::create();
  _innerContainer->setColor(Color3B(255, 255, 255));
  _innerContainer->setOpacity(255);
  _innerContainer->setCascadeColorEnabled(true);
  _innerContainer->setCascadeOpacityEnabled(true);
  // As a protected child the container stays out of the child list, which the addChild and
  // getChildren overloads below redirect to the container.
  addProtectedChild(_innerContainer, kInnerContainerZ, kInnerContainerTag);
}

void ScrollView::onEnter() {
  Layout::onEnter();
  // The per-frame update is scheduled only once the view enters the scene.
  scheduleUpdate();
}

// --- Sizing ------------------------------------------------------------------

void ScrollView::onSizeChanged() {
  Layout::onSizeChanged();
  const float width = _contentSize.width;
  const float height = _contentSize.height;
  // For a view 600 wide and 300 tall this gives top 300, right 600, bounce top 200, bounce bottom
  // 100, bounce left 200 and bounce right 400.
  _topBoundary = height;
  _rightBoundary = width;
  _bounceTopBoundary = height - height / 3.0f;
  _bounceBottomBoundary = height / 3.0f;
  _bounceLeftBoundary = width / 3.0f;
  _bounceRightBoundary = width - width / 3.0f;
  const Size& inner = _innerContainer->getContentSize();
  // The container grows to cover the view but never shrinks here; with a bottom-left anchor a
  // 900-tall container in a 300-tall view goes to y = -600, so that its top meets the view's top.
  _innerContainer->setContentSize(Size(std::max(inner.width, width), std::max(inner.height, height)));
  _innerContainer->setPosition(Vec2(0.0f, height - _innerContainer->getContentSize().height));
}

void ScrollView::setInnerContainerSize(const Size& size) {
  const float viewWidth = _contentSize.width;
  const float viewHeight = _contentSize.height;
  const Size original = _innerContainer->getContentSize();
  // Requests smaller than the view are raised to it: 200 by 100 in a 300 by 300 view becomes 300
  // by 300.
  const float width = std::max(size.width, viewWidth);
  const float height = std::max(size.height, viewHeight);
  _innerContainer->setContentSize(Size(width, height));

  // Keep the top edge where it was; a container whose right edge was past
  // the view's keeps its left edge instead.
  const bool rightEdgeInView = _innerContainer->getRightBoundary() <= viewWidth;
  switch (_direction) {
    case Direction::VERTICAL:
      // Moving by the old height minus the new one keeps the top edge still: shrinking from 900 to
      // 600 tall moves the container up by 300.
      scrollChildren(0.0f, original.height - height);
      break;
    case Direction::HORIZONTAL:
      if (rightEdgeInView) scrollChildren(original.width - width, 0.0f);
      break;
    case Direction::BOTH:
      scrollChildren(rightEdgeInView ? original.width - width : 0.0f, original.height - height);
      break;
    default:
      break;
  }

  // Then keep the container covering the view.
  const Vec2& anchor = _innerContainer->getAnchorPoint();
  // Each check puts the container back on the view's matching edge, using the anchor to turn an
  // edge into a position: with anchor x 0.5 and width 900, a left edge at 0 means x = 450.
  if (_innerContainer->getLeftBoundary() > 0.0f) {
    _innerContainer->setPositionX(anchor.x * width);
  }
  if (_innerContainer->getRightBoundary() < viewWidth) {
    _innerContainer->setPositionX(viewWidth - (1.0f - anchor.x) * width);
  }
  if (_innerContainer->getPosition().y > 0.0f) {
    _innerContainer->setPositionY(anchor.y * height);
  }
  if (_innerContainer->getTopBoundary() < viewHeight) {
    _innerContainer->setPositionY(viewHeight - (1.0f - anchor.y) * height);
  }
}

void ScrollView::jumpToDestination(const Vec2& destination) {
  const Size& inner = _innerContainer->getContentSize();
  // Only the scrolled axes are clamped, and only when not positive: in a 300-wide view with a
  // 900-wide container, x stops at -600, while a positive destination passes unchanged.
  const bool clampX = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
  const bool clampY = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
  Vec2 position = destination;
  if (clampX && position.x <= 0.0f) position.x = std::max(position.x, _contentSize.width - inner.width);
  if (clampY && position.y <= 0.0f) position.y = std::max(position.y, _contentSize.height - inner.height);
  _innerContainer->setPosition(position);
}

void ScrollView::jumpToBottomLeft() {
  // In the other directions the call does nothing.
  if (_direction == Direction::BOTH) jumpToDestination(Vec2::ZERO);
}

void ScrollView::setDirection(Direction direction) { _direction = direction; }

void ScrollView::addEventListener(const ScrollViewCallback& callback) { _scrollViewEventCallback = callback; }

// --- Children ------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
  // The z order and tag are read only from a real node; a null node goes to the container as it
  // is.
  if (child == nullptr) {
    _innerContainer->addChild(child);  // refuses it with a log line
    return;
  }
  addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder) {
  if (child == nullptr) {
    _innerContainer->addChild(child, localZOrder);
    return;
  }
  addChild(child, localZOrder, child->getTag());
}

// Every overload ends here, so scrolled children belong to the container and are moved with it.
void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  _innerContainer->addChild(child, localZOrder, name);
}

Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return _innerContainer->getChildByName(name); }

Vector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const Vector<Node*>& ScrollView::getChildren() const {
  // The cast picks the const overload of the container's getChildren.
  return static_cast<const Layout*>(_innerContainer)->getChildren();
}

ssize_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }

// This always removes with cleanup.
void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

// --- Arrangement -----------------------------------------------------------------

void ScrollView::setLayoutType(Type type) {
  // Kept here too, so that cloning a view copies it.
  _layoutType = type;
  _innerContainer->setLayoutType(type);
}

// The getter reads the container, while the setter also keeps a copy in the view's own field.
Layout::Type ScrollView::getLayoutType() const { return _innerContainer->getLayoutType(); }

// The scrolled children are arranged by the inner container's own pass.
void ScrollView::doLayout() { _doLayoutDirty = false; }

// --- Touches -----------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  WidgetTouchGuard guard(this);
  const bool claimed = Layout::onTouchBegan(touch, event);
  // Press logic runs here only when no child is intercepting the touch and the touch hit the view.
  if (!_isInterceptTouch && _hit) handlePressLogic(touch);
  return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  WidgetTouchGuard guard(this);
  Layout::onTouchMoved(touch, event);
  if (!_isInterceptTouch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  WidgetTouchGuard guard(this);
  Layout::onTouchEnded(touch, event);
  if (!_isInterceptTouch) handleReleaseLogic(touch);
  // Each touch sequence ends by clearing the intercept flag, so the next touch starts with the
  // view's own handling.
  _isInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  WidgetTouchGuard guard(this);
  // The widget keeps no end point for a cancel; without this the release
  // would coast along the previous touch's path.
  _touchEndPosition = touch->getLocation();
  Layout::onTouchCancelled(touch, event);
  if (!_isInterceptTouch) handleReleaseLogic(touch);
  _isInterceptTouch = false;
}

// Runs with a child's touches so that the view can scroll under its children; BEGAN sets the
// intercept flag, which makes the view's own handlers skip the logic already run here.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  WidgetTouchGuard guard(this);
  const Vec2 location = touch->getLocation();
  switch (event) {
    case TouchEventType::BEGAN:
      _isInterceptTouch = true;
      _touchBeganPosition = location;
      handlePressLogic(touch);
      break;
    case TouchEventType::MOVED: {
      _touchMovePosition = location;
      // Only travel along the scrolled axes counts.
      const Vec2 began = sender->getTouchBeganPosition();
      Vec2 travel;
      switch (_direction) {
        case Direction::VERTICAL:
          travel.set(0.0f, std::fabs(began.y - location.y));
          break;
        case Direction::HORIZONTAL:
          travel.set(std::fabs(began.x - location.x), 0.0f);
          break;
        case Direction::BOTH:
          // Here the signed difference is kept, and its length combines both axes.
          travel = began - location;
          break;
        default:
          break;
      }
      // In inches on the screen.
      const GLView* view = Director::getInstance()->getOpenGLView();
      const float dpi = static_cast<float>(Device::getDPI());
      if (view != nullptr) travel.set(travel.x * view->getScaleX(), travel.y * view->getScaleY());
      // Example: 80 units of travel at a view scale of 2 and 160 dpi gives one inch, which is
      // compared with _childFocusCancelOffset; past it the child loses its highlight and the view
      // starts scrolling, and short of it nothing moves.
      travel.set(travel.x / dpi, travel.y / dpi);
      if (travel.length() > _childFocusCancelOffset) {
        sender->setHighlighted(false);
        handleMoveLogic(touch);
      }
      break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
      _touchEndPosition = location;
      handleReleaseLogic(touch);
      // Only a sender that swallows touches clears the flag here; otherwise it stays set until the
      // view's own end or cancel handler runs.
      if (sender->isSwallowTouches()) _isInterceptTouch = false;
      break;
  }
}

// --- Focus ---------------------------------------------------------------------------

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
  const Type type = getLayoutType();
  // Vertical and horizontal arrangements let the container choose among the scrolled children;
  // other types fall back to the generic widget search.
  if (type == Type::VERTICAL || type == Type::HORIZONTAL) {
    return _innerContainer->findNextFocusedWidget(direction, current);
  }
  return Widget::findNextFocusedWidget(direction, current);
}

// --- Events ----------------------------------------------------------------------------

void ScrollView::dispatchScrollEvent(EventType type) {
  WidgetTouchGuard guard(this);
  // The scroll callback runs first, then the generic widget callback with the event type as an
  // int.
  if (_scrollViewEventCallback) _scrollViewEventCallback(this, type);
  if (_widgetEventCallback) _widgetEventCallback(this, static_cast<int>(type));
}

// --- Cloning ----------------------------------------------------------------------------

Widget* ScrollView::createCloneInstance() { return create(); }

void ScrollView::copySpecialProperties(Widget* model) {
  auto* view = dynamic_cast<ScrollView*>(model);
  // A model that is not a ScrollView is ignored whole, including its Layout properties.
  if (view == nullptr) return;
  Layout::copySpecialProperties(model);
  // The inner size is applied before the direction is copied, so the re-anchoring inside
  // setInnerContainerSize follows this view's current direction.
  setInnerContainerSize(view->getInnerContainerSize());
  setDirection(view->_direction);
  _bounceEnabled = view->_bounceEnabled;
  _inertiaScrollEnabled = view->_inertiaScrollEnabled;
  // The clone reports to the same callbacks as the model.
  _scrollViewEventCallback = view->_scrollViewEventCallback;
  _widgetEventCallback = view->_widgetEventCallback;
}

}  // namespace ui
}  // namespace kite
