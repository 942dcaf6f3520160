#pragma once
// The pushable box (type 3): the one stage object a finger may drag. While
// dragged it is a sensor and shows a highlight. For now only what the touch
// drag needs: the sensor switch and the highlight's visibility hook.
#include "EntityBase.h"
#include "GameEnum.h"

class b2Fixture;

class EntityBox : public EntityBase {
 public:
  EntityBox() { _draggable = true; }

  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  int getType() override { return GameEnum::kTypeBox; }

  // Makes the box's fixture a sensor (it passes through everything) or solid.
  void setSensor(bool sensor);
  // Shows or hides the drag highlight.
  virtual void setDragEffectVisible(bool /*visible*/) {}

 protected:
  // The body's only fixture, kept for the sensor switch.
  b2Fixture* _boxFixture = nullptr;
};
