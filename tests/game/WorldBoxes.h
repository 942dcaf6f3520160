#pragma once
// Where nodes lie on the screen, for tests of what covers what.
#include <algorithm>
#include <cmath>

#include "base/Node.h"

namespace world_boxes {

// The node's content box in world points.
inline kite::Rect worldBox(kite::Node* node) {
  const kite::Size size = node->getContentSize();
  const kite::Vec2 a = node->convertToWorldSpace(kite::Vec2::ZERO);
  const kite::Vec2 b = node->convertToWorldSpace(kite::Vec2(size.width, size.height));
  return kite::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// A box in the node's parent's space (its bounding box), in world points.
inline kite::Rect worldBoxOfParentRect(kite::Node* node, const kite::Rect& rect) {
  kite::Node* parent = node->getParent();
  const kite::Vec2 a = parent->convertToWorldSpace(rect.origin);
  const kite::Vec2 b = parent->convertToWorldSpace(kite::Vec2(rect.getMaxX(), rect.getMaxY()));
  return kite::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The two boxes share more than an edge.
inline bool overlap(const kite::Rect& a, const kite::Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

// The part the two boxes share (empty when they do not meet).
inline kite::Rect shared(const kite::Rect& a, const kite::Rect& b) {
  const float left = std::max(a.getMinX(), b.getMinX());
  const float bottom = std::max(a.getMinY(), b.getMinY());
  const float right = std::min(a.getMaxX(), b.getMaxX());
  const float top = std::min(a.getMaxY(), b.getMaxY());
  return kite::Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

}  // namespace world_boxes
