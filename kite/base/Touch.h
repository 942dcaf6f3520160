#pragma once
// One finger while it is down: its first, previous and current points.
//
// Points are kept as the GL view reports them: design units from the top left
// of the design area, y growing downwards. getLocation and
// getPreviousLocation answer in GL coordinates (origin bottom left).
#include "base/Ref.h"
#include "math/Vec2.h"

namespace kite {

class Touch : public Ref {
 public:
  Touch() = default;

  // The first call sets all three points; later calls keep the start point
  // and move the current point into the previous one.
  void setTouchInfo(int id, float x, float y);

  int getID() const { return _id; }

  Vec2 getLocationInView() const { return _point; }
  Vec2 getPreviousLocationInView() const { return _prevPoint; }
  Vec2 getStartLocationInView() const { return _startPoint; }

  // Zero without a director and its GL view.
  Vec2 getLocation() const;
  Vec2 getPreviousLocation() const;

 private:
  // The touch slot (0 to 14) the GL view gave this finger.
  int _id = 0;
  bool _startPointCaptured = false;
  Vec2 _startPoint;
  Vec2 _point;
  Vec2 _prevPoint;
};

}  // namespace kite
