/*
 * Shows one page at a time from a row of Layout pages laid side by side, one content width apart,
 * and moves the row by touch or by a timed glide. doLayout, run only while _doLayoutDirty is set,
 * places the row so the current page sits at x 0, gives every page the view's size and records the
 * first and last pages as boundaries. Drags move all pages through scrollPages, which stops the
 * row at its ends. A release picks a page by threshold, and scrollToPage starts a glide that
 * update advances each frame until it lands and reports TURNING.
 */
#include "ui/PageView.h"

#include <cmath>
#include <new>

#include "base/Create.h"
#include "base/Touch.h"
#include "ui/WidgetTouchGuard.h"

namespace kite {
namespace ui {

namespace {
// Every glide to a page takes this long, whatever the distance.
constexpr float kPageViewScrollDuration = 0.2f;
// Without a custom threshold a drag must cover this share of the width.
constexpr float kPageViewThresholdShare = 0.5f;
}  // namespace

ObjectFactory::TInfo PageView::typeInfo("PageView", &PageView::createInstance);

PageView* PageView::create() {
  return finishCreate(new (std::nothrow) PageView(), [](PageView* view) { return view->init(); });
}

Ref* PageView::createInstance() { return create(); }

bool PageView::init() {
  if (!Layout::init()) return false;
  setTouchEnabled(true);
  setClippingEnabled(true);
  return true;
}

void PageView::onEnter() {
  Layout::onEnter();
  // Per-frame updates start on entering, and only they advance a glide.
  scheduleUpdate();
}

// --- Pages ---------------------------------------------------------------------

void PageView::addPage(Layout* page) {
  if (page == nullptr) return;
  // The set is rebuilt from _pages when its size no longer matches, so the duplicate check stays a
  // lookup.
  if (_pageSet.size() != static_cast<size_t>(_pages.size())) _pageSet = {_pages.begin(), _pages.end()};
  // A page already in the view is not added twice.
  if (!_pageSet.insert(page).second) return;
  addChild(page);
  _pages.pushBack(page);
  // The new page is positioned and sized at the next doLayout.
  _doLayoutDirty = true;
}

void PageView::removeAllPages() {
  // Each page is removed while _pages still lists it; the list is cleared afterwards.
  for (Layout* page : _pages) removeChild(page);
  // The boundary pages may be gone with the list: nothing scrolls until the
  // next layout pass finds new ones.
  _leftBoundaryChild = nullptr;
  _rightBoundaryChild = nullptr;
  _pages.clear();
  _pageSet.clear();
}

Layout* PageView::getPage(ssize_t index) const {
  if (index < 0 || index >= _pages.size()) return nullptr;
  return _pages.at(index);
}

void PageView::scrollToPage(ssize_t index) {
  Layout* page = getPage(index);
  if (page == nullptr) return;
  _curPageIndex = index;
  // The distance is how far the row must move to bring the page to x 0. Example: a page at x 480
  // gives -480, a leftward glide.
  _autoScrollDistance = -page->getPosition().x;
  // The speed is chosen so every glide lasts the fixed duration: 480 units over 0.2 seconds gives
  // 2400 per second.
  _autoScrollSpeed = std::fabs(_autoScrollDistance) / kPageViewScrollDuration;
  _autoScrollDirection = _autoScrollDistance > 0.0f ? AutoScrollDirection::RIGHT : AutoScrollDirection::LEFT;
  _isAutoScrolling = true;
}

void PageView::setCustomScrollThreshold(float threshold) {
  // From now on, releases use this value instead of half the width.
  _customScrollThreshold = threshold;
  _usingCustomScrollThreshold = true;
}

// --- Arrangement -------------------------------------------------------------------

void PageView::setLayoutType(Type) {}

void PageView::onSizeChanged() {
  Layout::onSizeChanged();
  // The right edge the row may not pass is the view's width.
  _rightBoundary = _contentSize.width;
  _doLayoutDirty = true;
}

void PageView::doLayout() {
  if (!_doLayoutDirty) return;
  updateAllPagesPosition();
  updateAllPagesSize();
  updateBoundaryPages();
  _doLayoutDirty = false;
}

void PageView::updateAllPagesPosition() {
  const ssize_t count = _pages.size();
  if (count == 0) {
    _curPageIndex = 0;
    return;
  }
  // A current index past the last page is pulled back to the last page.
  if (_curPageIndex >= count) _curPageIndex = count - 1;
  const float width = _contentSize.width;
  for (ssize_t i = 0; i < count; ++i) {
    // Example: width 320 and current index 1 put pages 0, 1 and 2 at x -320, 0 and 320.
    _pages.at(i)->setPosition(Vec2(width * static_cast<float>(i - _curPageIndex), 0.0f));
  }
}

void PageView::updateAllPagesSize() {
  for (Layout* page : _pages) page->setContentSize(_contentSize);
}

void PageView::updateBoundaryPages() {
  if (_pages.empty()) {
    _leftBoundaryChild = nullptr;
    _rightBoundaryChild = nullptr;
    return;
  }
  _leftBoundaryChild = _pages.front();
  _rightBoundaryChild = _pages.back();
}

// --- Motion ------------------------------------------------------------------------

void PageView::update(float dt) {
  if (_isAutoScrolling) autoScroll(dt);
}

void PageView::autoScroll(float dt) {
  // Example: at 2400 per second and 1/60 second per frame, each step moves 40 units.
  const float step = _autoScrollSpeed * dt;
  switch (_autoScrollDirection) {
    case AutoScrollDirection::LEFT:
      // For a leftward glide _autoScrollDistance is negative and rises towards 0; a step that
      // would reach or pass 0 ends the glide.
      if (_autoScrollDistance + step >= 0.0f) {
        // The last step lands the page exactly.
        const float last = -_autoScrollDistance;
        _autoScrollDistance = 0.0f;
        _isAutoScrolling = false;
        scrollPages(-last);
      } else {
        _autoScrollDistance += step;
        scrollPages(-step);
      }
      break;
    case AutoScrollDirection::RIGHT:
      // For a rightward glide the distance is positive and falls towards 0, ending the same way.
      if (_autoScrollDistance - step <= 0.0f) {
        const float last = _autoScrollDistance;
        _autoScrollDistance = 0.0f;
        _isAutoScrolling = false;
        scrollPages(last);
      } else {
        _autoScrollDistance -= step;
        scrollPages(step);
      }
      break;
  }
  // TURNING is reported once, on the frame the glide ends.
  if (!_isAutoScrolling) pageTurningEvent();
}

bool PageView::scrollPages(float offset) {
  // Without pages or boundary pages nothing moves and false is returned.
  if (_pages.empty() || _leftBoundaryChild == nullptr || _rightBoundaryChild == nullptr) return false;
  // The row stops at its ends in the direction the finger last moved, so a
  // glide after a drag is stopped the same way.
  switch (_touchMoveDirection) {
    case TouchDirection::LEFT: {
      const float rightEdge = _rightBoundaryChild->getRightBoundary();
      // Moving left, the last page's right edge is held at _rightBoundary. An offset that would
      // bring it there or beyond moves the row only that far and returns false.
      if (rightEdge + offset <= _rightBoundary) {
        movePages(_rightBoundary - rightEdge);
        return false;
      }
      break;
    }
    case TouchDirection::RIGHT: {
      const float leftEdge = _leftBoundaryChild->getLeftBoundary();
      // Moving right, the first page's left edge is held at _leftBoundary in the same way.
      if (leftEdge + offset >= _leftBoundary) {
        movePages(_leftBoundary - leftEdge);
        return false;
      }
      break;
    }
  }
  movePages(offset);
  return true;
}

void PageView::movePages(float offset) {
  for (Layout* page : _pages) {
    const Vec2& position = page->getPosition();
    page->setPosition(Vec2(position.x + offset, position.y));
  }
}

void PageView::pageTurningEvent() {
  WidgetTouchGuard guard(this);
  if (_widgetEventCallback) _widgetEventCallback(this, static_cast<int>(EventType::TURNING));
}

// --- Touches -----------------------------------------------------------------------

void PageView::handleMoveLogic(Touch* touch) {
  const float offset = touch->getLocation().x - touch->getPreviousLocation().x;
  // A zero offset keeps the last direction, which scrollPages uses for its end stops.
  if (offset < 0.0f) {
    _touchMoveDirection = TouchDirection::LEFT;
  } else if (offset > 0.0f) {
    _touchMoveDirection = TouchDirection::RIGHT;
  }
  scrollPages(offset);
}

void PageView::handleReleaseLogic(Touch*) {
  // Between removing pages and the next layout pass the index may lie past
  // the pages: such a release has no page to settle.
  Layout* current = getPage(_curPageIndex);
  if (current == nullptr) return;
  const float x = current->getPosition().x;
  // Without a custom value, the threshold is recomputed from the current width on every release
  // and stored in _customScrollThreshold.
  if (!_usingCustomScrollThreshold) _customScrollThreshold = _contentSize.width * kPageViewThresholdShare;
  const float threshold = _customScrollThreshold;
  // Example with width 320 and threshold 160: the current page at x -200 turns to the next page,
  // and at x 100 it glides back to itself.
  if (x <= -threshold) {
    if (_curPageIndex >= _pages.size() - 1) {
      // At the last page there is no next one, so the row moves back by -x in one step, without a
      // glide.
      scrollPages(-x);
    } else {
      scrollToPage(_curPageIndex + 1);
    }
  } else if (x >= threshold) {
    if (_curPageIndex <= 0) {
      // At the first page there is no previous one, so the row likewise snaps back at once.
      scrollPages(-x);
    } else {
      scrollToPage(_curPageIndex - 1);
    }
  } else {
    scrollToPage(_curPageIndex);
  }
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
  WidgetTouchGuard guard(this);
  Layout::onTouchMoved(touch, event);
  // While a child owns the touch, its moves arrive through interceptTouchEvent instead, so they
  // are not handled twice.
  if (!_isInterceptTouch) handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
  WidgetTouchGuard guard(this);
  Layout::onTouchEnded(touch, event);
  if (!_isInterceptTouch) handleReleaseLogic(touch);
  // Reset so that the next touch starts on the view itself unless a child intercepts again.
  _isInterceptTouch = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
  WidgetTouchGuard guard(this);
  Layout::onTouchCancelled(touch, event);
  if (!_isInterceptTouch) handleReleaseLogic(touch);
  _isInterceptTouch = false;
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  const Vec2 location = touch->getLocation();
  switch (event) {
    case TouchEventType::BEGAN:
      _touchBeganPosition = location;
      // From here, the view's own touch handlers leave moves and releases to this method.
      _isInterceptTouch = true;
      break;
    case TouchEventType::MOVED:
      _touchMovePosition = location;
      // A child's touch turns into a page drag only once it strays more than
      // _childFocusCancelOffset sideways from where it began; the child then loses its highlight.
      if (std::fabs(sender->getTouchBeganPosition().x - location.x) > _childFocusCancelOffset) {
        sender->setHighlighted(false);
        handleMoveLogic(touch);
      }
      break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
      _touchEndPosition = location;
      handleReleaseLogic(touch);
      if (sender->isSwallowTouches()) _isInterceptTouch = false;
      break;
  }
}

// --- Cloning -------------------------------------------------------------------------

Widget* PageView::createCloneInstance() { return create(); }

void PageView::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<PageView*>(widget);
  if (model == nullptr) return;
  Layout::copySpecialProperties(model);
  // The callback is copied too, so the clone reports TURNING to the model's listener.
  _widgetEventCallback = model->_widgetEventCallback;
  _usingCustomScrollThreshold = model->_usingCustomScrollThreshold;
  _customScrollThreshold = model->_customScrollThreshold;
}

void PageView::copyClonedWidgetChildren(Widget* widget) {
  auto* model = dynamic_cast<PageView*>(widget);
  if (model == nullptr) return;
  for (Layout* page : model->_pages) {
    // Each page clone that is a Layout is added in model order; any other result is not added.
    if (auto* copy = dynamic_cast<Layout*>(page->clone())) addPage(copy);
  }
}

}  // namespace ui
}  // namespace kite
