#pragma once
// kite::ui::PageView: a clipping panel showing one of several full-size
// pages at a time, side by side in a row. The user drags the row
// horizontally; on release it glides over 0.2 s to the next page, the
// previous one or back to the current one, and reports TURNING when it
// arrives. A drag that starts on a child widget (a button on a page) turns
// the pages once it has travelled a few points, and the child lets go of its
// pressed look.
//
// The view must be running for the glide to advance: its update is
// scheduled when it enters the scene.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "base/ObjectFactory.h"
#include "base/Vector.h"
#include "ui/Layout.h"

namespace kite {

class Touch;

namespace ui {

class PageView : public Layout {
 public:
  enum class EventType : int32_t { TURNING = 0 };
  // The direction of the last finger movement.
  enum class TouchDirection : int32_t { LEFT = 0, RIGHT = 1 };
  // The direction the pages move in during a glide.
  enum class AutoScrollDirection : int32_t { LEFT = 0, RIGHT = 1 };

  static PageView* create();
  static Ref* createInstance();

  std::string getDescription() const override { return "PageView"; }
  bool init() override;
  void onEnter() override;
  void update(float dt) override;

  // --- Pages ----------------------------------------------------------------
  // Null or a page already listed is ignored.
  void addPage(Layout* page);
  // The current index stays as it is until the next layout pass.
  void removeAllPages();
  Vector<Layout*>& getPages() { return _pages; }
  // Null outside the pages.
  Layout* getPage(ssize_t index) const;
  ssize_t getCurPageIndex() const { return _curPageIndex; }
  // Glides to the page over 0.2 s; an index outside the pages is ignored.
  void scrollToPage(ssize_t index);
  // The drag distance that turns the page, in place of half the view width.
  void setCustomScrollThreshold(float threshold);
  float getCustomScrollThreshold() const { return _customScrollThreshold; }
  bool isUsingCustomScrollThreshold() const { return _usingCustomScrollThreshold; }

  // --- Touches ----------------------------------------------------------------
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  // Follows a touch that began on a child widget.
  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

  // --- Arrangement: pages always sit in a row -----------------------------
  void setLayoutType(Type type) override;
  Type getLayoutType() const override { return Type::ABSOLUTE; }
  void doLayout() override;

 protected:
  PageView() = default;

  // Moves the pages by the offset, stopping the row at its ends in the
  // direction the finger last moved; true when the whole offset was applied.
  virtual bool scrollPages(float offset);
  virtual void handleMoveLogic(Touch* touch);
  virtual void handleReleaseLogic(Touch* touch);

  void onSizeChanged() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  void copyClonedWidgetChildren(Widget* model) override;

  void updateAllPagesPosition();
  void updateAllPagesSize();
  void updateBoundaryPages();
  void movePages(float offset);
  void autoScroll(float dt);
  void pageTurningEvent();

  bool _isAutoScrolling = false;
  // Still to go, signed: positive to the right.
  float _autoScrollDistance = 0.0f;
  // Points per second.
  float _autoScrollSpeed = 0.0f;
  AutoScrollDirection _autoScrollDirection = AutoScrollDirection::LEFT;
  ssize_t _curPageIndex = 0;
  Vector<Layout*> _pages;  // each retained while listed
  // The listed pages, so that adding one needs no search. The pages are
  // handed out for change too: a count that differs from theirs means they
  // were changed there, and the set is made again.
  std::unordered_set<const Layout*> _pageSet;
  TouchDirection _touchMoveDirection = TouchDirection::LEFT;
  // The first and last page after a layout pass; null before one and after
  // the pages are removed.
  Widget* _leftBoundaryChild = nullptr;
  Widget* _rightBoundaryChild = nullptr;
  // A drag to the right never takes the first page's left edge past this.
  float _leftBoundary = 0.0f;
  // A drag to the left never takes the last page's right edge below this:
  // the view's width.
  float _rightBoundary = 0.0f;
  float _customScrollThreshold = 0.0f;
  bool _usingCustomScrollThreshold = false;
  // Horizontal travel, in points, after which a drag begun on a child turns
  // the pages.
  float _childFocusCancelOffset = 5.0f;

 private:
  static ObjectFactory::TInfo typeInfo;
};

}  // namespace ui
}  // namespace kite
