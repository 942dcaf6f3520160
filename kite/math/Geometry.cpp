/*
 * Implements tolerant and exact comparison, edge tests and bounding union for Size and Rect, and
 * parses brace text into points, sizes and rectangles. All three parsers split through
 * splitWithForm. The point and size parsers hand it the whole text, while RectFromString first
 * cuts out the point and size halves and splits each one. When splitting fails the parser returns
 * the matching ZERO constant, and the pieces are read with utils::atof.
 */
#include "math/Geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "math/TextNumber.h"

namespace kite {

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Size::equals(const Size& target) const {
  // The tolerance is absolute, so from magnitude 1 upward, where adjacent floats are at least
  // FLT_EPSILON apart, this is as strict as ==.
  return std::fabs(width - target.width) < FLT_EPSILON &&
         std::fabs(height - target.height) < FLT_EPSILON;
}

void Rect::setRect(float x, float y, float width, float height) {
  origin.set(x, y);
  size.setSize(width, height);
}

bool Rect::equals(const Rect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }

bool Rect::containsPoint(const Vec2& point) const {
  // Edges are not sorted here: with a negative size max falls below min, so Rect(0, 0, -2, 2)
  // contains no point.
  return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
         point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const {
  // Touching edges pass, since only strict < separates: (0,0,1,1) and (1,0,1,1) share the line x =
  // 1 and intersect.
  return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() ||
           getMaxY() < rect.getMinY() || rect.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& rect) const {
  // Edges are sorted first so negative sizes still give a proper bound.
  float thisLeft = std::min(getMinX(), getMaxX());
  float thisRight = std::max(getMinX(), getMaxX());
  float thisBottom = std::min(getMinY(), getMaxY());
  float thisTop = std::max(getMinY(), getMaxY());
  float otherLeft = std::min(rect.getMinX(), rect.getMaxX());
  float otherRight = std::max(rect.getMinX(), rect.getMaxX());
  float otherBottom = std::min(rect.getMinY(), rect.getMaxY());
  float otherTop = std::max(rect.getMinY(), rect.getMaxY());

  float left = std::min(thisLeft, otherLeft);
  float right = std::max(thisRight, otherRight);
  float bottom = std::min(thisBottom, otherBottom);
  float top = std::max(thisTop, otherTop);
  // Example: (0,0,2,2) with (3,1,-1,1) gives other edges 2..3 and 1..2, so the result is
  // (0,0,3,2), with a size that is not negative.
  return Rect(left, bottom, right - left, top - bottom);
}

void Rect::merge(const Rect& rect) { *this = unionWithRect(rect); }

bool splitWithForm(const std::string& content, std::vector<std::string>& strs) {
  if (content.empty()) return false;

  size_t left = content.find('{');
  size_t right = content.find('}');
  if (left == std::string::npos || right == std::string::npos || right < left) return false;

  std::string inner = content.substr(left + 1, right - left - 1);
  if (inner.empty()) return false;
  // Only a second '{' can reach here, since right is the first '}'; "{{1,2}" is rejected.
  if (inner.find_first_of("{}") != std::string::npos) return false;

  std::vector<std::string> pieces;
  size_t start = 0;
  // Every comma splits, so "{1,2,3}" gives three pieces and "{1,}" an empty one; both fail the
  // check below.
  while (true) {
    size_t comma = inner.find(',', start);
    if (comma == std::string::npos) {
      pieces.push_back(inner.substr(start));
      break;
    }
    pieces.push_back(inner.substr(start, comma - start));
    start = comma + 1;
  }

  if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty()) {
    // Only this failure clears strs; the earlier returns leave it as the caller passed it.
    strs.clear();
    return false;
  }
  strs = std::move(pieces);
  return true;
}

Vec2 PointFromString(const std::string& str) {
  std::vector<std::string> parts;
  if (!splitWithForm(str, parts)) return Vec2::ZERO;
  return Vec2(float(utils::atof(parts[0].c_str())), float(utils::atof(parts[1].c_str())));
}

Size SizeFromString(const std::string& str) {
  std::vector<std::string> parts;
  if (!splitWithForm(str, parts)) return Size::ZERO;
  return Size(float(utils::atof(parts[0].c_str())), float(utils::atof(parts[1].c_str())));
}

Rect RectFromString(const std::string& str) {
  if (str.empty()) return Rect::ZERO;

  size_t left = str.find('{');
  if (left == std::string::npos) return Rect::ZERO;
  // The third "}" closes the whole form.
  size_t right = str.find('}');
  // For "{{1,2},{3,4}}" the braces at 5, 11 and 12 make right 12, content "{1,2},{3,4}", pointEnd
  // 4 and comma 5.
  for (int i = 0; i < 2 && right != std::string::npos; ++i) right = str.find('}', right + 1);
  if (right == std::string::npos || right < left) return Rect::ZERO;

  std::string content = str.substr(left + 1, right - left - 1);
  size_t pointEnd = content.find('}');
  if (pointEnd == std::string::npos) return Rect::ZERO;
  size_t comma = content.find(',', pointEnd);
  if (comma == std::string::npos) return Rect::ZERO;

  std::vector<std::string> point;
  std::vector<std::string> size;
  if (!splitWithForm(content.substr(0, comma), point)) return Rect::ZERO;
  if (!splitWithForm(content.substr(comma + 1), size)) return Rect::ZERO;

  return Rect(float(utils::atof(point[0].c_str())), float(utils::atof(point[1].c_str())),
              float(utils::atof(size[0].c_str())), float(utils::atof(size[1].c_str())));
}

}  // namespace kite
