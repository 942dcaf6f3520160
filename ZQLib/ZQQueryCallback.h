#pragma once
// Finds the fixture a touch drag picks at a point (in metres): the first
// fixture of a dynamic body that contains the point and whose entity is
// draggable. A dynamic body without an entity under the point ends the
// search empty-handed.
#include "Box2dCompat.h"

class ZQQueryCallback : public b2QueryCallback {
 public:
  explicit ZQQueryCallback(const b2Vec2& point) : _point(point) {}

  bool ReportFixture(b2Fixture* fixture) override;

  // Null until a fixture is accepted.
  b2Fixture* getFixture() const { return _fixture; }

 private:
  b2Vec2 _point;
  b2Fixture* _fixture = nullptr;
};
