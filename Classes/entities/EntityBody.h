#pragma once
// The body of a stage object with one fixture: the body and the fixture
// carry the entity as user data, and the fixture gets the entity's filter.
#include "Box2dCompat.h"

class EntityBase;

// In the game's world; null without one. `body` gives the type, position,
// angle and flags, `fixture` the friction, density, restitution and the
// sensor flag.
b2Body* createEntityBody(EntityBase* entity, b2BodyDef body, const b2Shape& shape, b2FixtureDef fixture);

// A box of the given size in pixels, centred on the body.
b2PolygonShape entityBoxShape(float widthPixels, float heightPixels);

// Hands `body` to the game controller, which destroys it after the step, and
// makes the body and `fixture` forget the entity so no later contact or step
// reaches it; both pointers are cleared. Nothing happens without a body.
void releaseEntityBody(EntityBase* entity, b2Body*& body, b2Fixture*& fixture);
