#include "platform/GLView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Touch.h"
#include "renderer/Camera.h"
#include "renderer/GLFunctions.h"

namespace kite {

namespace glview_touch_slots {

// Process-wide: every view shares one table of fingers that are down.
// Bit i of usedSlots is set while slot i holds a finger; slotTouches[i] is
// that finger's Touch, whose one reference the table holds.
unsigned int usedSlots = 0;
std::map<intptr_t, int> slotOfId;
Touch* slotTouches[EventTouch::MAX_TOUCHES] = {};

// The lowest free slot, or -1 when all are taken.
int takeFreeSlot() {
  for (int i = 0; i < EventTouch::MAX_TOUCHES; ++i) {
    if (!(usedSlots & (1u << i))) {
      usedSlots |= 1u << i;
      return i;
    }
  }
  return -1;
}

// The Touch's reference passes to the caller.
void freeSlot(intptr_t id, int slot) {
  slotTouches[slot] = nullptr;
  usedSlots &= ~(1u << slot);
  slotOfId.erase(id);
}

void dispatch(EventTouch* event) {
  // Without a director the touches only move through the table.
  if (Director* director = Director::getInstanceIfExists()) director->getEventDispatcher()->dispatchEvent(event);
}

}  // namespace glview_touch_slots

// RGBA8 colour with a combined 24-bit depth and 8-bit stencil buffer.
GLContextAttrs GLView::_glContextAttrs = {8, 8, 8, 8, 24, 8};

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { _glContextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return _glContextAttrs; }

void GLView::setFrameSize(float width, float height) {
  _screenSize = Size(width, height);
  _designResolutionSize = _screenSize;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width == 0.0f || height == 0.0f) return;
  _designResolutionSize = Size(width, height);
  _resolutionPolicy = policy;
  updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
  if (_screenSize.width <= 0 || _screenSize.height <= 0 || _designResolutionSize.width <= 0 ||
      _designResolutionSize.height <= 0) {
    return;
  }
  _scaleX = _screenSize.width / _designResolutionSize.width;
  _scaleY = _screenSize.height / _designResolutionSize.height;

  switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
      _scaleX = _scaleY = std::max(_scaleX, _scaleY);
      break;
    case ResolutionPolicy::SHOW_ALL:
      _scaleX = _scaleY = std::min(_scaleX, _scaleY);
      break;
    case ResolutionPolicy::FIXED_HEIGHT:
      _scaleX = _scaleY;
      _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      _scaleY = _scaleX;
      _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
      break;
    default:  // EXACT_FIT, UNKNOWN: stretch
      break;
  }

  const float viewPortW = _designResolutionSize.width * _scaleX;
  const float viewPortH = _designResolutionSize.height * _scaleY;
  _viewPortRect = Rect((_screenSize.width - viewPortW) * 0.5f, (_screenSize.height - viewPortH) * 0.5f,
                       viewPortW, viewPortH);

  // The director lays out in design units: give it the new size and let it
  // re-apply the projection (and with it the viewport). Without a director
  // there is nothing to update; one made later reads the size on attach.
  if (Director* director = Director::getInstanceIfExists()) {
    director->_winSizeInPoints = _designResolutionSize;
    director->_isStatusLabelUpdated = true;
    director->setGLDefaultValues();
  }
}

Size GLView::getVisibleSize() const {
  if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
    return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
  }
  return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
  if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
    return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
  }
  return Vec2(0, 0);
}

Rect GLView::getVisibleRect() const {
  const Vec2 origin = getVisibleOrigin();
  const Size size = getVisibleSize();
  return Rect(origin.x, origin.y, size.width, size.height);
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
  // Cameras drawing to the screen apply this rectangle before each render.
  Camera::setDefaultViewport(experimental::Viewport(x * _scaleX + _viewPortRect.origin.x,
                                                    y * _scaleY + _viewPortRect.origin.y, w * _scaleX,
                                                    h * _scaleY));
  gl.Viewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
             static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
             static_cast<GLsizei>(h * _scaleY));
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
  gl.Scissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
            static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
            static_cast<GLsizei>(h * _scaleY));
}

bool GLView::isScissorEnabled() { return gl.IsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

Rect GLView::getScissorRect() const {
  GLint box[4] = {0, 0, 0, 0};
  gl.GetIntegerv(GL_SCISSOR_BOX, box);
  return Rect((box[0] - _viewPortRect.origin.x) / _scaleX, (box[1] - _viewPortRect.origin.y) / _scaleY,
              box[2] / _scaleX, box[3] / _scaleY);
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
  using namespace glview_touch_slots;
  EventTouch event;
  for (int i = 0; i < num; ++i) {
    // A finger already down gets no second BEGAN.
    if (slotOfId.count(ids[i])) continue;
    const int slot = takeFreeSlot();
    if (slot < 0) continue;  // every slot taken: the finger is dropped
    Touch* touch = new Touch();
    slotTouches[slot] = touch;
    touch->setTouchInfo(slot, (xs[i] - _viewPortRect.origin.x) / _scaleX, (ys[i] - _viewPortRect.origin.y) / _scaleY);
    slotOfId[ids[i]] = slot;
    event.addTouch(touch);
  }
  if (event.getTouches().empty()) return;
  event.setEventCode(EventTouch::EventCode::BEGAN);
  dispatch(&event);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
  using namespace glview_touch_slots;
  EventTouch event;
  for (int i = 0; i < num; ++i) {
    auto found = slotOfId.find(ids[i]);
    if (found == slotOfId.end()) continue;
    Touch* touch = slotTouches[found->second];
    if (touch == nullptr) return;  // the two tables disagree: drop the call
    touch->setTouchInfo(found->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                        (ys[i] - _viewPortRect.origin.y) / _scaleY);
    event.addTouch(touch);
  }
  if (event.getTouches().empty()) return;
  event.setEventCode(EventTouch::EventCode::MOVED);
  dispatch(&event);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
  handleTouchesOfEndOrCancel(TouchPhase::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
  handleTouchesOfEndOrCancel(TouchPhase::CANCELLED, num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(TouchPhase phase, int num, intptr_t ids[], float xs[], float ys[]) {
  using namespace glview_touch_slots;
  EventTouch event;
  for (int i = 0; i < num; ++i) {
    auto found = slotOfId.find(ids[i]);
    if (found == slotOfId.end()) continue;
    const int slot = found->second;
    Touch* touch = slotTouches[slot];
    if (touch == nullptr) {
      // The two tables disagree: dispatch nothing, but drop what was taken out.
      for (Touch* taken : event.getTouches()) taken->release();
      return;
    }
    // The final position is converted once more so listeners see where it ended.
    touch->setTouchInfo(slot, (xs[i] - _viewPortRect.origin.x) / _scaleX, (ys[i] - _viewPortRect.origin.y) / _scaleY);
    event.addTouch(touch);
    // The slot is free again before the event goes out.
    freeSlot(ids[i], slot);
  }
  if (event.getTouches().empty()) return;
  event.setEventCode(phase);
  dispatch(&event);
  // The table's references: a touch lives on only if a listener retained it.
  for (Touch* touch : event.getTouches()) touch->release();
}

}  // namespace kite
