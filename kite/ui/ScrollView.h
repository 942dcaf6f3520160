#pragma once
// kite::ui::ScrollView: a clipping panel that shows a window onto a larger
// inner container and lets a finger drag that container vertically,
// horizontally or both ways, with optional overscroll that springs back
// (bounce) and coasting after release (inertia).
//
// Children added to the view go into its inner container. A drag that
// begins on a child widget becomes a scroll once it has travelled a little
// over a millimetre; the child then loses its pressed look.
//
// Class, children, sizing, touch routing and events live in ScrollView.cpp;
// the motion (steps within limits, bounce, coasting) in ScrollViewMotion.cpp.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/Layout.h"

namespace kite {
namespace ui {

class ScrollView : public Layout {
 public:
  enum class Direction : int32_t { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };

  // The code passed with every scroll event.
  enum class EventType : int32_t {
    SCROLL_TO_TOP = 0,
    SCROLL_TO_BOTTOM = 1,
    SCROLL_TO_LEFT = 2,
    SCROLL_TO_RIGHT = 3,
    SCROLLING = 4,
    BOUNCE_TOP = 5,
    BOUNCE_BOTTOM = 6,
    BOUNCE_LEFT = 7,
    BOUNCE_RIGHT = 8,
  };

  using ScrollViewCallback = std::function<void(Ref*, EventType)>;

  static ScrollView* create();
  static Ref* createInstance();
  ~ScrollView() override;

  std::string getDescription() const override { return "ScrollView"; }
  bool init() override;

  // --- Direction and options -----------------------------------------------
  // Stored only; the container is not moved.
  virtual void setDirection(Direction direction);
  Direction getDirection() const { return _direction; }
  void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
  bool isBounceEnabled() const { return _bounceEnabled; }
  void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
  bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
  // Replaces the stored callback; an empty function removes it.
  virtual void addEventListener(const ScrollViewCallback& callback);

  // --- Inner container -------------------------------------------------------
  Layout* getInnerContainer() const { return _innerContainer; }
  // At least the view's size on each axis; the top edge stays in place.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const { return _innerContainer->getContentSize(); }
  // Places the container; a destination at or below 0 on a scrolled axis is
  // kept from uncovering the view. Fires no event.
  void jumpToDestination(const Vec2& destination);
  // Shows the container's bottom-left corner; BOTH views only.
  void jumpToBottomLeft();

  // --- Children: all of them live in the inner container ---------------------
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  Node* getChildByTag(int tag) const override;
  Node* getChildByName(const std::string& name) const override;
  Vector<Node*>& getChildren() override;
  const Vector<Node*>& getChildren() const override;
  ssize_t getChildrenCount() const override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  // The inner container stacks the scrolled children.
  void setLayoutType(Type type) override;
  Type getLayoutType() const override;
  void doLayout() override;

  void onEnter() override;
  // Advances coasting and spring-back, and times the touch.
  void update(float dt) override;

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  // Takes a child's drag over once it has travelled far enough.
  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

  Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

  // Fires SCROLLING, then moves the container by the offset on the scrolled
  // axes within the limits; false when a limit cut the step.
  virtual bool scrollChildren(float dx, float dy);

 protected:
  ScrollView();

  void onSizeChanged() override;
  void initRenderer() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  // --- Drag and release ------------------------------------------------------
  // Chooses at release between spring-back and coasting.
  virtual void endRecordSlidAction();
  virtual void handlePressLogic(Touch* touch);
  virtual void handleMoveLogic(Touch* touch);
  virtual void handleReleaseLogic(Touch* touch);

  // --- Motion ----------------------------------------------------------------
  void moveChildren(float offsetX, float offsetY);
  bool scrollChildrenVertical(float dx, float dy);
  bool scrollChildrenHorizontal(float dx, float dy);
  bool scrollChildrenBoth(float dx, float dy);
  void startAutoScrollChildren(const Vec2& direction, float startSpeed);
  void stopAutoScrollChildren();
  void autoScrollChildren(float dt);
  // Sets the four bounce-needed flags, firing the edge events.
  void checkBounceBoundary();
  // Starts a spring-back when bounce is on and an edge is overscrolled.
  bool checkNeedBounce();
  void stopBounceChildren();
  void bounceChildren(float dt);
  bool bounceScrollChildren(float dx, float dy);

  // An edge of the container, the limit it may reach and the event fired
  // when a step is cut there.
  struct EdgeLimit {
    float edge;
    float limit;
    EventType event;
  };
  // Moves by the offset, cutting each axis at the edge the motion heads
  // for (chosen by the offset's sign; none for 0); false when cut.
  bool stepWithinLimits(float dx, float dy, const EdgeLimit& whenRight, const EdgeLimit& whenLeft,
                        const EdgeLimit& whenUp, const EdgeLimit& whenDown);

  // Runs the scroll callback and then the widget-event callback, the view
  // kept alive meanwhile.
  void dispatchScrollEvent(EventType type);

  // A protected child (z 1, tag 1); the view keeps a plain pointer.
  Layout* _innerContainer = nullptr;
  Direction _direction = Direction::VERTICAL;

  // Hard limits of the container's edges, in the view's space.
  float _topBoundary = 0.0f;
  float _bottomBoundary = 0.0f;
  float _leftBoundary = 0.0f;
  float _rightBoundary = 0.0f;
  // Overscroll limits while bounce is on: a third of the view past each end.
  float _bounceTopBoundary = 0.0f;
  float _bounceBottomBoundary = 0.0f;
  float _bounceLeftBoundary = 0.0f;
  float _bounceRightBoundary = 0.0f;

  // Coasting after release: constant deceleration from the start speed.
  bool _autoScroll = false;
  Vec2 _autoScrollDirection;
  float _autoScrollElapsed = 0.0f;
  float _autoScrollStartSpeed = 0.0f;
  float _autoScrollAcceleration = -1000.0f;

  // A finger is down on the view (or on a child it follows).
  bool _pressed = false;
  // How long the current touch has been down; the release speed is averaged over it.
  float _slideTime = 0.0f;
  Vec2 _lastMovePoint;
  // Inches a touch begun on a child travels before the view takes it over.
  float _childFocusCancelOffset = 0.04375f;

  // Which edges must spring back.
  bool _leftBounceNeeded = false;
  bool _topBounceNeeded = false;
  bool _rightBounceNeeded = false;
  bool _bottomBounceNeeded = false;
  bool _bounceEnabled = false;
  bool _bouncing = false;
  Vec2 _bounceDirection;
  // Units per second; a spring-back always takes 0.2 s.
  float _bounceSpeed = 0.0f;

  bool _inertiaScrollEnabled = true;
  ScrollViewCallback _scrollViewEventCallback;

  static ObjectFactory::TInfo typeInfo;
};

}  // namespace ui
}  // namespace kite
