/*
 * Returning true keeps the AABB query going and false stops it; _fixture is set only when a
 * draggable fixture is accepted.
 */
#include "ZQQueryCallback.h"

#include "ZQBox2dEntityInterface.h"

bool ZQQueryCallback::ReportFixture(b2Fixture* fixture) {
  b2Body* body = fixture->GetBody();
  if (body->GetType() != b2_dynamicBody) return true;
  if (!fixture->TestPoint(_point)) return true;
  ZQBox2dEntityInterface* entity = box2d_compat::userPhysics(body);
  if (entity == nullptr) return false;
  if (!entity->isDraggable()) return true;
  _fixture = fixture;
  return false;
}
