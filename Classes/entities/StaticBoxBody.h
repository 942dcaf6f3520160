#pragma once
// The static box body most stage objects stand on: placed at the entity's
// node position, angle 0, the entity as its user data, with one box fixture
// of the given size in pixels centred on it.
#include "Box2dCompat.h"
#include "base/Types.h"
#include "math/Geometry.h"

class EntityBase;

// The fixture of an entity of type `type`: friction 1, no bounce, the
// type's filter.
b2FixtureDef staticBoxFixture(int type, float density, bool sensor);

// Null without a world. `def` supplies friction, density, the sensor flag
// and the filter; its shape and user data are set here.
b2Body* createStaticBoxBody(EntityBase* entity, const kite::Size& pixels, b2FixtureDef def);

// The same box turned with the node: angle = node rotation (clockwise
// degrees) in counter-clockwise radians.
b2Body* createTurnedStaticBoxBody(EntityBase* entity, const kite::Size& pixels, b2FixtureDef def);
