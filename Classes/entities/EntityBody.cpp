/*
 * Builds and releases the one-fixture body of a stage object in the game controller's world.
 * Creation copies both definitions, tags the body definition with the entity, points the fixture
 * at the caller's shape and applies the entity's filter. Release detaches the entity and leaves
 * destruction to the controller.
 */
#include "entities/EntityBody.h"

#include "ZQBox2d.h"
#include "entities/EntityBase.h"
#include "entities/GameEnum.h"
#include "stage/GameBLL.h"

b2Body* createEntityBody(EntityBase* entity, b2BodyDef body, const b2Shape& shape, b2FixtureDef fixture) {
  b2World* world = GameBLL::getInstance()->getWorld();
  if (world == nullptr) return nullptr;
  box2d_compat::setUserEntity(body, entity);
  b2Body* created = world->CreateBody(&body);
  // Box2D copies the shape into the fixture, so a temporary shape such as one from entityBoxShape
  // can be passed.
  fixture.shape = &shape;
  GameEnum::applyEntityFilter(fixture, entity);
  created->CreateFixture(&fixture);
  return created;
}

b2PolygonShape entityBoxShape(float widthPixels, float heightPixels) {
  b2PolygonShape box;
  // SetAsBox takes half extents in metres, so a 64 by 32 pixel box becomes half sizes of 32 and 16
  // pixels divided by the pixels-per-metre ratio.
  box.SetAsBox(widthPixels * 0.5f / ZQBox2d::kPixelsPerMetre, heightPixels * 0.5f / ZQBox2d::kPixelsPerMetre);
  return box;
}

void releaseEntityBody(EntityBase* entity, b2Body*& body, b2Fixture*& fixture) {
  if (body == nullptr) return;
  box2d_compat::clearUserEntity(body);
  if (fixture != nullptr) box2d_compat::clearUserEntity(fixture);
  GameBLL::getInstance()->addBodyToDestroy(entity);
  body = nullptr;
  fixture = nullptr;
}
