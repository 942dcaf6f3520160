#pragma once
// Small pieces the stage objects share: property reads with defaults, a
// picture that is never null, one-fixture bodies and velocity driving.
#include <string>

#include "Box2dCompat.h"
#include "base/Value.h"
#include "math/Vec2.h"

namespace kite {
class Node;
class Size;
class Sprite;
}  // namespace kite
class EntityBase;

namespace stage_object {

// The value under the key; a missing key and a null value are both absent.
const kite::Value* findConfig(const kite::ValueMap& config, const char* key);
float configFloat(const kite::ValueMap& config, const char* key, float fallback);
int configInt(const kite::ValueMap& config, const char* key, int fallback);

// "ScaleX" and "ScaleY" (1.0 when absent) onto the node, and back.
void loadScale(const kite::ValueMap& config, kite::Node* node);
void saveScale(kite::ValueMap& config, const kite::Node* node);

// The picture, or an empty sprite when the file cannot be loaded, so the
// object still has a node to show and to size its body from.
kite::Sprite* createPicture(const std::string& path);

// Half of a size in pixels, in metres, times `share` (0.5 for the whole).
b2Vec2 halfExtentsOf(const kite::Size& pixels, float share = 0.5f);

// The node's clockwise degrees as a Box2D angle.
float bodyAngleOf(const kite::Node* node);

// A body of the type at the entity's position (pixels / 32), with the angle,
// no velocity, the entity as user data and one fixture of the shape; the
// fixture's user data is the entity too. Null without a world.
b2Body* createEntityBody(EntityBase* entity, b2BodyType type, float angle, const b2Shape& shape,
                         b2FixtureDef def);

// A fixture definition with the friction, density and sensor flag, no
// restitution, and the filter of the entity's type (a box takes a new group).
b2FixtureDef entityFixtureDef(EntityBase* entity, float friction, float density, bool sensor);

// createEntityBody with a box of the half extents (metres) centred on the
// body.
b2Body* createEntityBoxBody(EntityBase* entity, b2BodyType type, float angle, const b2Vec2& halfExtents,
                            const b2FixtureDef& def);

// Sets the velocity of a body that can move, waking it unless the velocity
// is zero. No body or a static one: nothing.
void driveBody(b2Body* body, const b2Vec2& velocity);

}  // namespace stage_object
