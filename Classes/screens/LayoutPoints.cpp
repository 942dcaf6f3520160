/*
 * Turns fractional coordinates into points, either over the visible area or over a node's size.
 */
#include "screens/LayoutPoints.h"

#include "base/Director.h"
#include "base/Node.h"

kite::Vec2 getVisibleRatioPoint(float fx, float fy) {
  kite::Director* director = kite::Director::getInstance();
  const kite::Size size = director->getVisibleSize();
  const kite::Vec2 origin = director->getVisibleOrigin();
  // A 1280 by 720 visible area at origin (0, 0) maps (0.5, 0.5) to (640, 360).
  return kite::Vec2(size.width * fx + origin.x, size.height * fy + origin.y);
}

kite::Vec2 getNodeRatioPoint(kite::Node* node, float fx, float fy) {
  const kite::Size& size = node->getContentSize();
  // The origin is not added; the result is local to the node.
  return kite::Vec2(size.width * fx, size.height * fy);
}
