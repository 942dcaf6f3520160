#pragma once
// The editor's hit test of most stage objects: a rectangle of the picture's
// size centred on the node position, edges included.
#include "base/Node.h"

inline bool containsInCentredBox(const kite::Vec2& centre, const kite::Size& size, const kite::Vec2& point) {
  return kite::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height)
      .containsPoint(point);
}
