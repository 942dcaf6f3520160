#include "ZQQueryCallback.h"

#include "EntityBase.h"

bool ZQQueryCallback::ReportFixture(b2Fixture* fixture) {
  b2Body* body = fixture->GetBody();
  if (body->GetType() != b2_dynamicBody) return true;
  if (!fixture->TestPoint(_point)) return true;
  EntityBase* entity = box2d_compat::userEntity(body);
  if (entity == nullptr) return false;
  if (!entity->isDraggable()) return true;
  _fixture = fixture;
  return false;
}
