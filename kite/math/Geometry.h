#pragma once
// Sizes and rectangles of the 2D layer, and the parsers of their {x,y} and
// {{x,y},{w,h}} text forms. A rectangle's origin is its minimum corner;
// negative sizes are kept as they are.
#include <string>
#include <vector>

#include "math/Vec2.h"

namespace kite {

class Size {
 public:
  float width;
  float height;

  constexpr Size() : width(0.0f), height(0.0f) {}
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr Size(const Size& other) = default;
  explicit Size(const Vec2& point) : width(point.x), height(point.y) {}
  Size& operator=(const Size& other) = default;
  Size& operator=(const Vec2& point) { setSize(point.x, point.y); return *this; }
  operator Vec2() const { return Vec2(width, height); }

  void setSize(float w, float h) { width = w; height = h; }

  Size operator+(const Size& right) const { return Size(width + right.width, height + right.height); }
  Size operator-(const Size& right) const { return Size(width - right.width, height - right.height); }
  Size operator*(float a) const { return Size(width * a, height * a); }
  // Not guarded: dividing by 0 gives infinities.
  Size operator/(float a) const { return Size(width / a, height / a); }
  bool operator==(const Size& other) const { return width == other.width && height == other.height; }
  bool operator!=(const Size& other) const { return !(*this == other); }

  // Both dimensions within FLT_EPSILON (strictly).
  bool equals(const Size& target) const;

  static const Size ZERO;
};

class Rect {
 public:
  Vec2 origin;
  Size size;

  constexpr Rect() {}
  constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
  constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}
  constexpr Rect(const Rect& other) = default;
  Rect& operator=(const Rect& other) = default;

  void setRect(float x, float y, float width, float height);

  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width / 2.0f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height / 2.0f; }
  float getMaxY() const { return origin.y + size.height; }

  // Origins and sizes within FLT_EPSILON (strictly).
  bool equals(const Rect& rect) const;
  bool operator==(const Rect& rect) const { return origin == rect.origin && size == rect.size; }
  bool operator!=(const Rect& rect) const { return !(*this == rect); }

  // All four edges count as inside.
  bool containsPoint(const Vec2& point) const;
  // True when the rectangles overlap or touch.
  bool intersectsRect(const Rect& rect) const;
  // The smallest rectangle holding both.
  Rect unionWithRect(const Rect& rect) const;
  // Grows this rectangle to hold `rect` as well.
  void merge(const Rect& rect);

  static const Rect ZERO;
};

// Splits "{a,b}" into its two pieces. Fails on a missing or misplaced brace,
// nested braces, or anything but two non-empty pieces.
bool splitWithForm(const std::string& content, std::vector<std::string>& strs);

// "{x,y}"; (0, 0) when the text is malformed. Text after the first "}" is ignored.
Vec2 PointFromString(const std::string& str);
// "{w,h}"; Size::ZERO when the text is malformed.
Size SizeFromString(const std::string& str);
// "{{x,y},{w,h}}"; Rect::ZERO when the text is malformed.
Rect RectFromString(const std::string& str);

}  // namespace kite
