/*
 * Implements the helpers the stage objects share. Config reads fall back when a key is missing or
 * null. Pictures fall back to an empty sprite. The body builders turn pixel positions and sizes
 * into metres and tag both body and fixture with the entity. createEntityBoxBody builds its box
 * and hands it to createEntityBody, and entityFixtureDef supplies the definition they take.
 */
#include "entities/StageObjectSupport.h"

#include "ZQBox2d.h"
#include "entities/EntityBase.h"
#include "entities/GameEnum.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Node.h"

namespace stage_object {

const kite::Value* findConfig(const kite::ValueMap& config, const char* key) {
  const auto found = config.find(key);
  // A key that is present but holds a null value counts as absent, so the caller's fallback
  // applies.
  if (found == config.end() || found->second.isNull()) return nullptr;
  return &found->second;
}

float configFloat(const kite::ValueMap& config, const char* key, float fallback) {
  const kite::Value* value = findConfig(config, key);
  return value == nullptr ? fallback : value->asFloat();
}

int configInt(const kite::ValueMap& config, const char* key, int fallback) {
  const kite::Value* value = findConfig(config, key);
  return value == nullptr ? fallback : value->asInt();
}

void loadScale(const kite::ValueMap& config, kite::Node* node) {
  node->setScale(configFloat(config, "ScaleX", 1.0f), configFloat(config, "ScaleY", 1.0f));
}

void saveScale(kite::ValueMap& config, const kite::Node* node) {
  config["ScaleX"] = node->getScaleX();
  config["ScaleY"] = node->getScaleY();
}

kite::Sprite* createPicture(const std::string& path) {
  kite::Sprite* sprite = kite::Sprite::create(path);
  // Never null, so callers can add the sprite and size from it without checks.
  return sprite != nullptr ? sprite : kite::Sprite::create();
}

b2Vec2 halfExtentsOf(const kite::Size& pixels, float share) {
  // At 32 px per metre, a 64 × 32 px picture with share 0.5 gives (1, 0.5), a full 2 × 1 m box.
  return b2Vec2(pixels.width * share / ZQBox2d::kPixelsPerMetre, pixels.height * share / ZQBox2d::kPixelsPerMetre);
}

// The node turns clockwise in degrees and Box2D counter-clockwise in radians, so 90 becomes -π/2.
float bodyAngleOf(const kite::Node* node) { return node->getRotation() * -b2_pi / 180.0f; }

b2Body* createEntityBody(EntityBase* entity, b2BodyType type, float angle, const b2Shape& shape,
                         b2FixtureDef def) {
  b2World* world = GameBLL::getInstance()->getWorld();
  // Without a world, nothing is built.
  if (world == nullptr) return nullptr;
  b2BodyDef bodyDef;
  bodyDef.type = type;
  bodyDef.position = ZQBox2d::pixelsToMetres(entity->getPosition());
  bodyDef.angle = angle;
  bodyDef.linearVelocity.SetZero();
  box2d_compat::setUserEntity(bodyDef, entity);
  b2Body* body = world->CreateBody(&bodyDef);
  // CreateFixture copies the shape, so a shape on the caller's stack may go away after this
  // returns.
  def.shape = &shape;
  box2d_compat::setUserEntity(def, entity);
  body->CreateFixture(&def);
  return body;
}

b2FixtureDef entityFixtureDef(EntityBase* entity, float friction, float density, bool sensor) {
  b2FixtureDef def;
  def.friction = friction;
  def.restitution = 0.0f;
  def.density = density;
  def.isSensor = sensor;
  // For a box, each call moves the shared box counter, so every definition made this way gets a
  // new group.
  def.filter = GameEnum::getb2Group(entity->getType());
  return def;
}

b2Body* createEntityBoxBody(EntityBase* entity, b2BodyType type, float angle, const b2Vec2& halfExtents,
                            const b2FixtureDef& def) {
  b2PolygonShape shape;
  shape.SetAsBox(halfExtents.x, halfExtents.y);
  return createEntityBody(entity, type, angle, shape, def);
}

void driveBody(b2Body* body, const b2Vec2& velocity) {
  if (body == nullptr || body->GetType() == b2_staticBody) return;
  // A zero velocity leaves a sleeping body asleep.
  if (velocity.x != 0.0f || velocity.y != 0.0f) body->SetAwake(true);
  body->SetLinearVelocity(velocity);
}

}  // namespace stage_object
