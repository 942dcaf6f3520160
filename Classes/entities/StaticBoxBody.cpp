/*
 * Builds the static box bodies. staticBoxFixture gives the fixture definition, createStaticBoxBody
 * places a box at the node's position, and createTurnedStaticBoxBody then sets its angle from the
 * node's rotation.
 */
#include "entities/StaticBoxBody.h"

#include "ZQBox2d.h"
#include "entities/EntityBase.h"
#include "entities/GameEnum.h"
#include "stage/GameBLL.h"

b2FixtureDef staticBoxFixture(int type, float density, bool sensor) {
  b2FixtureDef def;
  def.friction = 1.0f;
  def.restitution = 0.0f;
  def.density = density;
  def.isSensor = sensor;
  def.filter = GameEnum::getb2Group(type);
  return def;
}

b2Body* createStaticBoxBody(EntityBase* entity, const kite::Size& pixels, b2FixtureDef def) {
  b2World* world = GameBLL::getInstance()->getWorld();
  if (world == nullptr) return nullptr;
  b2Body* body = ZQBox2d::createStaticBody(world, entity);
  // Position and angle 0 are set after creation, replacing whatever transform the body was created
  // with.
  body->SetTransform(ZQBox2d::pixelsToMetres(entity->getPosition()), 0.0f);
  b2PolygonShape box;
  // Half extents in metres: 64 × 32 px at 32 px per metre gives 1 × 0.5.
  box.SetAsBox(pixels.width * 0.5f / ZQBox2d::kPixelsPerMetre, pixels.height * 0.5f / ZQBox2d::kPixelsPerMetre);
  def.shape = &box;
  box2d_compat::setUserEntity(def, entity);
  body->CreateFixture(&def);
  return body;
}

b2Body* createTurnedStaticBoxBody(EntityBase* entity, const kite::Size& pixels, b2FixtureDef def) {
  constexpr float kClockwiseDegreesToRadians = -0.017453292f;
  b2Body* body = createStaticBoxBody(entity, pixels, def);
  // Keeps the position and replaces only the angle. A node turned 90° clockwise gives about -1.571
  // rad.
  if (body != nullptr) body->SetTransform(body->GetPosition(), entity->getRotation() * kClockwiseDegreesToRadians);
  return body;
}
