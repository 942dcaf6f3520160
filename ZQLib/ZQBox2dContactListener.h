#pragma once
// Hands each contact of the world to the two entities involved, A first:
// begin and end to those that enable contacts, pre- and post-solve to those
// that enable solving. Fixtures without an entity are ignored. Runs inside
// the world step, so nobody may destroy a body here (queue it instead).
#include "Box2dCompat.h"

class ZQBox2dContactListener : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};
