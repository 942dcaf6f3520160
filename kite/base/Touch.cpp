#include "base/Touch.h"

#include "base/Director.h"

namespace kite {

void Touch::setTouchInfo(int id, float x, float y) {
  _id = id;
  _prevPoint = _point;
  _point.x = x;
  _point.y = y;
  if (!_startPointCaptured) {
    _startPoint = _point;
    _prevPoint = _point;
    _startPointCaptured = true;
  }
}

namespace touch_detail {

// Without a director (and its view) there is no GL space to map into.
Vec2 toGL(const Vec2& point) {
  Director* director = Director::getInstanceIfExists();
  return director != nullptr ? director->convertToGL(point) : Vec2(0, 0);
}

}  // namespace touch_detail

Vec2 Touch::getLocation() const { return touch_detail::toGL(_point); }

Vec2 Touch::getPreviousLocation() const { return touch_detail::toGL(_prevPoint); }

}  // namespace kite
