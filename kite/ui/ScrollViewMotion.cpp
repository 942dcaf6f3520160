// ScrollView motion: the finger's movement becomes container steps cut at
// the limits; at release an overscrolled container springs back (0.2 s at
// constant speed) or a moving one coasts under constant deceleration.
#include <algorithm>
#include <cmath>

#include "base/Touch.h"
#include "ui/ScrollView.h"

namespace kite {
namespace ui {

namespace {
// A release must follow at least this much contact to coast.
constexpr float kScrollMinSlideTime = 0.016f;
// Cap on the release speed, in units per second. Against the deceleration below, a coast started
// at this cap lasts 1 s and covers 500 units, from 1000 * 1 - 500 * 1 * 1.
constexpr float kScrollMaxStartSpeed = 1000.0f;
// Copied into _autoScrollAcceleration at every coast start, so each coast decelerates at this rate
// whatever the field held before.
constexpr float kScrollDeceleration = -1000.0f;
// A spring-back has a fixed duration: its speed is derived from the distance it must cover, so a
// long overscroll returns faster than a short one.
constexpr float kBounceDuration = 0.2f;
}  // namespace

// Applies the offset as given and checks no limits; every caller has already cut it.
// _lastMovePoint ends up holding the container's new position.
void ScrollView::moveChildren(float offsetX, float offsetY) {
  _lastMovePoint = _innerContainer->getPosition() + Vec2(offsetX, offsetY);
  _innerContainer->setPosition(_lastMovePoint);
}

// SCROLLING is fired before the step, so within one step it precedes any SCROLL_TO_* event a cut
// fires. A NONE view still fires SCROLLING, does not move and reports the step as whole.
bool ScrollView::scrollChildren(float dx, float dy) {
  dispatchScrollEvent(EventType::SCROLLING);
  switch (_direction) {
    case Direction::VERTICAL:
      return scrollChildrenVertical(dx, dy);
    case Direction::HORIZONTAL:
      return scrollChildrenHorizontal(dx, dy);
    case Direction::BOTH:
      return scrollChildrenBoth(dx, dy);
    default:
      return true;
  }
}

// --- Steps within the limits ---------------------------------------------------
// The limits are the overscroll ones while bounce is on, else the hard ones.
// Each test reads the requested offset; a test that holds corrects its axis
// so the edge lands exactly on the limit, and fires that edge's event.

bool ScrollView::scrollChildrenVertical(float, float dy) {
  const float bottomLimit = _bounceEnabled ? _bounceBottomBoundary : _bottomBoundary;
  const float topLimit = _bounceEnabled ? _bounceTopBoundary : _topBoundary;
  const float bottom = _innerContainer->getBottomBoundary();
  const float top = _innerContainer->getTopBoundary();
  float offset = dy;
  bool whole = true;
  // The test uses >=, so landing exactly on the limit also counts as a cut. Example: bottom at
  // -10, limit 0, dy 25 gives 15 >= 0, so the offset becomes 10, SCROLL_TO_BOTTOM fires and false
  // is returned.
  if (bottom + dy >= bottomLimit) {
    offset = bottomLimit - bottom;
    dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
    whole = false;
  }
  // This test also reads the requested dy rather than the offset the bottom test may have set;
  // when both hold, the top correction is the one applied.
  if (top + dy <= topLimit) {
    offset = topLimit - top;
    dispatchScrollEvent(EventType::SCROLL_TO_TOP);
    whole = false;
  }
  moveChildren(0.0f, offset);
  return whole;
}

bool ScrollView::scrollChildrenHorizontal(float dx, float) {
  const float leftLimit = _bounceEnabled ? _bounceLeftBoundary : _leftBoundary;
  const float rightLimit = _bounceEnabled ? _bounceRightBoundary : _rightBoundary;
  const float left = _innerContainer->getLeftBoundary();
  const float right = _innerContainer->getRightBoundary();
  float offset = dx;
  bool whole = true;
  // Example: right edge at 330, limit 320, dx -25 gives 305 <= 320, so the offset becomes -10 and
  // the right edge lands on 320.
  if (right + dx <= rightLimit) {
    offset = rightLimit - right;
    dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
    whole = false;
  }
  if (left + dx >= leftLimit) {
    offset = leftLimit - left;
    dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
    whole = false;
  }
  moveChildren(offset, 0.0f);
  return whole;
}

bool ScrollView::scrollChildrenBoth(float dx, float dy) {
  const float leftLimit = _bounceEnabled ? _bounceLeftBoundary : _leftBoundary;
  const float rightLimit = _bounceEnabled ? _bounceRightBoundary : _rightBoundary;
  const float bottomLimit = _bounceEnabled ? _bounceBottomBoundary : _bottomBoundary;
  const float topLimit = _bounceEnabled ? _bounceTopBoundary : _topBoundary;
  const Layout* inner = _innerContainer;
  // Moving right brings the left end into view, moving up the bottom end.
  return stepWithinLimits(dx, dy, {inner->getLeftBoundary(), leftLimit, EventType::SCROLL_TO_LEFT},
                          {inner->getRightBoundary(), rightLimit, EventType::SCROLL_TO_RIGHT},
                          {inner->getBottomBoundary(), bottomLimit, EventType::SCROLL_TO_BOTTOM},
                          {inner->getTopBoundary(), topLimit, EventType::SCROLL_TO_TOP});
}

// Equality counts as reaching the limit on either side. Example: whenRight edge -30, limit 0, dx
// 50 gives 20, which is not below 0, so offsetX becomes 30, the event fires and false is returned.
bool ScrollView::stepWithinLimits(float dx, float dy, const EdgeLimit& whenRight, const EdgeLimit& whenLeft,
                                  const EdgeLimit& whenUp, const EdgeLimit& whenDown) {
  float offsetX = dx;
  float offsetY = dy;
  bool whole = true;
  // Only the edges the motion heads for are tested: x first, then y.
  auto stopAt = [this, &whole](const EdgeLimit& edge, float& offset, bool rising) {
    // A rising edge is left alone while it stays strictly below its limit, and a falling edge
    // while it stays strictly above it.
    if (rising ? edge.edge + offset < edge.limit : edge.edge + offset > edge.limit) return;
    offset = edge.limit - edge.edge;
    dispatchScrollEvent(edge.event);
    whole = false;
  };
  if (dx > 0.0f) {
    stopAt(whenRight, offsetX, true);
  } else if (dx < 0.0f) {
    stopAt(whenLeft, offsetX, false);
  }
  if (dy > 0.0f) {
    stopAt(whenUp, offsetY, true);
  } else if (dy < 0.0f) {
    stopAt(whenDown, offsetY, false);
  }
  moveChildren(offsetX, offsetY);
  return whole;
}

// --- Drag ------------------------------------------------------------------------

void ScrollView::handlePressLogic(Touch*) {
  // A new touch freezes any coast or spring-back, so the finger takes the container over from
  // wherever it stands.
  if (_autoScroll) stopAutoScrollChildren();
  if (_bouncing) stopBounceChildren();
  // Restarts the contact timer that update() advances while _pressed is set; the release speed is
  // averaged over it.
  _slideTime = 0.0f;
  _pressed = true;
}

void ScrollView::handleMoveLogic(Touch* touch) {
  // Both points are converted into the view's own space, so the delta is measured in its units
  // even under scaled or rotated parents.
  const Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
  // A NONE view never calls scrollChildren, so dragging it fires no SCROLLING event.
  switch (_direction) {
    case Direction::VERTICAL:
      scrollChildren(0.0f, delta.y);
      break;
    case Direction::HORIZONTAL:
      scrollChildren(delta.x, 0.0f);
      break;
    case Direction::BOTH:
      scrollChildren(delta.x, delta.y);
      break;
    default:
      break;
  }
}

void ScrollView::handleReleaseLogic(Touch*) {
  // Runs while _pressed is still true. Clearing the flag afterwards stops update() from adding to
  // _slideTime.
  endRecordSlidAction();
  _pressed = false;
}

void ScrollView::endRecordSlidAction() {
  // An overscrolled container springs back instead of coasting.
  if (checkNeedBounce()) return;
  // The comparison is strict: a touch lasting exactly 0.016 s does not coast.
  if (!_inertiaScrollEnabled || _slideTime <= kScrollMinSlideTime) return;
  // The average speed over the whole touch, not that of the last movement.
  const Vec2 began = convertToNodeSpace(_touchBeganPosition);
  const Vec2 ended = convertToNodeSpace(_touchEndPosition);
  float distance = 0.0f;
  Vec2 direction;
  switch (_direction) {
    case Direction::VERTICAL:
      distance = ended.y - began.y;
      direction.set(0.0f, distance < 0.0f ? -1.0f : 1.0f);
      break;
    case Direction::HORIZONTAL:
      distance = ended.x - began.x;
      direction.set(distance < 0.0f ? -1.0f : 1.0f, 0.0f);
      break;
    case Direction::BOTH: {
      const Vec2 travel = ended - began;
      distance = travel.length();
      direction = travel.getNormalized();
      break;
    }
    default:
      break;
  }
  // Example: 300 units travelled in 0.2 s gives 1500, which is capped to 1000. A vertical touch
  // ending where it began gets direction +1 but speed 0; its first update then finds speed <= 0
  // and stops at once.
  const double speed = std::fabs(static_cast<double>(distance)) / static_cast<double>(_slideTime);
  startAutoScrollChildren(direction, static_cast<float>(std::min(speed, static_cast<double>(kScrollMaxStartSpeed))));
  // Only this coasting path clears the timer here; the early returns leave it for the next press
  // to reset.
  _slideTime = 0.0f;
}

// --- Coasting ----------------------------------------------------------------------

void ScrollView::startAutoScrollChildren(const Vec2& direction, float startSpeed) {
  // The elapsed time starts at zero, so the speed formula in autoScrollChildren begins at the
  // start speed.
  _autoScrollElapsed = 0.0f;
  _autoScrollDirection = direction;
  _autoScrollStartSpeed = startSpeed;
  _autoScrollAcceleration = kScrollDeceleration;
  _autoScroll = true;
}

void ScrollView::stopAutoScrollChildren() {
  _autoScroll = false;
  _autoScrollElapsed = 0.0f;
  _autoScrollStartSpeed = 0.0f;
}

// Speed is evaluated at the end of this frame: from 1000 it reaches 0 after 1 s and the coast
// stops, then checks whether a spring-back is needed.
void ScrollView::autoScrollChildren(float dt) {
  const float previous = _autoScrollElapsed;
  _autoScrollElapsed += dt;
  const float speed = _autoScrollStartSpeed + _autoScrollAcceleration * _autoScrollElapsed;
  if (speed <= 0.0f) {
    stopAutoScrollChildren();
    checkNeedBounce();
    return;
  }
  // Exactly the distance covered between the two times.
  const float distance = (_autoScrollStartSpeed + _autoScrollAcceleration * (2.0f * previous + dt) * 0.5f) * dt;
  // A step cut at a limit ends the coast. With bounce on, the container can already be
  // overscrolled, and checkNeedBounce then starts the spring-back.
  if (!scrollChildren(distance * _autoScrollDirection.x, distance * _autoScrollDirection.y)) {
    stopAutoScrollChildren();
    checkNeedBounce();
  }
}

// --- Spring-back ----------------------------------------------------------------------

void ScrollView::checkBounceBoundary() {
  // These tests use the hard limits, not the overscroll ones. An overscrolled corner sets two
  // flags and fires two edge events.
  _bottomBounceNeeded = _innerContainer->getBottomBoundary() > _bottomBoundary;
  if (_bottomBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
  _topBounceNeeded = _innerContainer->getTopBoundary() < _topBoundary;
  if (_topBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_TOP);
  _rightBounceNeeded = _innerContainer->getRightBoundary() < _rightBoundary;
  if (_rightBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
  _leftBounceNeeded = _innerContainer->getLeftBoundary() > _leftBoundary;
  if (_leftBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
}

bool ScrollView::checkNeedBounce() {
  // With bounce off the flags are left untouched and no spring-back starts.
  if (!_bounceEnabled) return false;
  checkBounceBoundary();
  if (!(_topBounceNeeded || _bottomBounceNeeded || _leftBounceNeeded || _rightBounceNeeded)) return false;
  const float width = _contentSize.width;
  const float height = _contentSize.height;
  const float left = _innerContainer->getLeftBoundary();
  const float right = _innerContainer->getRightBoundary();
  const float top = _innerContainer->getTopBoundary();
  const float bottom = _innerContainer->getBottomBoundary();
  // From where the edges are to where they belong; corners first.
  Vec2 back;
  // Corners are tested first so they return diagonally. Example: view 320x480, left edge 30, top
  // edge 450 gives back (-30, 30).
  if (_topBounceNeeded && _leftBounceNeeded) {
    back.set(0.0f - left, height - top);
  } else if (_topBounceNeeded && _rightBounceNeeded) {
    back.set(width - right, height - top);
  } else if (_bottomBounceNeeded && _leftBounceNeeded) {
    back.set(0.0f - left, 0.0f - bottom);
  } else if (_bottomBounceNeeded && _rightBounceNeeded) {
    back.set(width - right, 0.0f - bottom);
  } else if (_topBounceNeeded) {
    back.set(0.0f, height - top);
  } else if (_bottomBounceNeeded) {
    back.set(0.0f, 0.0f - bottom);
  } else if (_leftBounceNeeded) {
    back.set(0.0f - left, 0.0f);
  } else {
    back.set(width - right, 0.0f);
  }
  // Example: back (0, 40) gives 40 / 0.2 = 200 units per second and direction (0, 1).
  _bounceSpeed = back.length() / kBounceDuration;
  _bounceDirection = back.getNormalized();
  _bouncing = true;
  return true;
}

// Clearing the flags also ends any spring-back cut short by a new press.
void ScrollView::stopBounceChildren() {
  _bouncing = false;
  _bounceSpeed = 0.0f;
  _leftBounceNeeded = false;
  _rightBounceNeeded = false;
  _topBounceNeeded = false;
  _bottomBounceNeeded = false;
}

void ScrollView::bounceChildren(float dt) {
  if (_bounceSpeed <= 0.0f) stopBounceChildren();
  // Example: at 200 units per second and dt 1/60, each step is about 3.33 units. The step that
  // would pass the edge is cut onto it, fires its BOUNCE_* event and returns false, which ends the
  // spring-back.
  const float step = dt * _bounceSpeed;
  if (!bounceScrollChildren(_bounceDirection.x * step, _bounceDirection.y * step)) stopBounceChildren();
}

// Against the hard limits; lands exactly on the edge on the last frame.
bool ScrollView::bounceScrollChildren(float dx, float dy) {
  // A frame with a zero step, such as dt 0, reports the step as whole, so the spring-back keeps
  // running.
  if (dx == 0.0f && dy == 0.0f) return true;
  const Layout* inner = _innerContainer;
  // Moving right brings the right edge back, moving up the top edge.
  return stepWithinLimits(dx, dy, {inner->getRightBoundary(), _rightBoundary, EventType::BOUNCE_RIGHT},
                          {inner->getLeftBoundary(), _leftBoundary, EventType::BOUNCE_LEFT},
                          {inner->getTopBoundary(), _topBoundary, EventType::BOUNCE_TOP},
                          {inner->getBottomBoundary(), _bottomBoundary, EventType::BOUNCE_BOTTOM});
}

// --- Per frame -------------------------------------------------------------------------

void ScrollView::update(float dt) {
  // Coasting runs before the spring-back, so a spring-back that coasting starts takes its first
  // step in the same frame.
  if (_autoScroll) autoScrollChildren(dt);
  if (_bouncing) bounceChildren(dt);
  if (_pressed) _slideTime += dt;
}

}  // namespace ui
}  // namespace kite
