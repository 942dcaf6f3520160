#pragma once
// What the walking enemies share: reading a contact from the enemy's side,
// the push that sets a body's velocity, and the jump-away death.
#include "Box2dCompat.h"

namespace kite {
class Node;
class Size;
}
class EntityBase;

namespace enemy_support {

// The y of the contact manifold's local normal, turned so that a positive
// value means the other entity lies above `self`. NaN for a contact without
// manifold points (a sensor's): neither a stomp nor a side hit.
float contactNormalY(EntityBase* self, b2Contact* contact);
// A hero landing on an enemy from above: normal y strictly above 0.9.
bool isStomp(float normalY);
// The contact's world normal turned to point from `self` to the other
// body, whichever fixture owns the face; zero for a contact without points.
b2Vec2 normalTowardOther(EntityBase* self, b2Contact* contact);
// The fixture of the contact that is not `self`'s.
b2Fixture* otherFixture(EntityBase* self, b2Contact* contact);
// A dynamic box, `inset` pixels smaller each way than the picture, centred
// on the node: friction 1, no density (so it weighs the default 1 kg), the type's
// filter, the enemy as user data. Null without a world.
b2Body* createEnemyBody(EntityBase* enemy, const kite::Size& picture, float inset);
// The first steps of leaving the stage mid-play: the body queued for
// destruction after the step, the enemy out of the level's list (no more
// updates), its display frozen.
void leaveStage(EntityBase* enemy, kite::Node* display);
// An impulse at the body's centre, waking it, that leaves it moving at
// exactly `velocity` (metres per second).
void pushToVelocity(b2Body* body, const b2Vec2& velocity);
// Lets an opacity change of the node reach everything drawn below it, so
// fading the node fades the whole enemy.
void cascadeOpacityThrough(kite::Node* node);
// Hops 100 px backwards (against `direction`) and 60 px up in 0.8 s, drops
// 1000 px in 2.6 s, spinning once over the 3.4 s, then leaves its parent.
void runJumpAwayDeath(kite::Node* enemy, int direction);

}  // namespace enemy_support
