#pragma once
// The few places where the installed Box2D (2.4) differs from the calls the
// game is written against, mapped in one header; every other call keeps its
// name. User data is always the physics face (ZQBox2dEntityInterface*) of the
// object a body belongs to, stored in the `pointer` word of the definitions
// and read back the same way. Never call b2Body::SetUserData: the header
// declares it but the library defines none.
#include <box2d/box2d.h>

#include <cstdint>

class ZQBox2dEntityInterface;

namespace box2d_compat {

inline void setUserEntity(b2BodyDef& def, ZQBox2dEntityInterface* entity) {
  def.userData.pointer = reinterpret_cast<uintptr_t>(entity);
}

inline void setUserEntity(b2FixtureDef& def, ZQBox2dEntityInterface* entity) {
  def.userData.pointer = reinterpret_cast<uintptr_t>(entity);
}

// The physics face a body or fixture belongs to; null when cleared or never
// set. The game reads its stage object with userEntity (EntityBase.h).
inline ZQBox2dEntityInterface* userPhysics(b2Body* body) {
  return reinterpret_cast<ZQBox2dEntityInterface*>(body->GetUserData().pointer);
}
inline ZQBox2dEntityInterface* userPhysics(b2Fixture* fixture) {
  return reinterpret_cast<ZQBox2dEntityInterface*>(fixture->GetUserData().pointer);
}

// Makes a body or fixture harmless before it leaves the world.
inline void clearUserEntity(b2Body* body) { body->GetUserData().pointer = 0; }
inline void clearUserEntity(b2Fixture* fixture) { fixture->GetUserData().pointer = 0; }

// A body definition's "active" flag.
inline void setActive(b2BodyDef& def, bool active) { def.enabled = active; }

// A two-sided segment from v1 to v2.
inline void setEdge(b2EdgeShape& edge, const b2Vec2& v1, const b2Vec2& v2) { edge.SetTwoSided(v1, v2); }

// A mouse joint's spring as a frequency and damping ratio; bodyA and bodyB of
// the definition must be set first, their masses shape the spring.
inline void setSpring(b2MouseJointDef& def, float frequencyHz, float dampingRatio) {
  b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, def.bodyA, def.bodyB);
}

}  // namespace box2d_compat

namespace box2d_compat {

// A dynamic body whose fixtures have no density gets 1 kg and no rotational
// inertia, as older Box2D gave it; this one would leave it massless, so that
// neither gravity nor impulses move it.
inline void giveDefaultMass(b2Body* body) {
  if (body->GetType() != b2_dynamicBody || body->GetMass() > 0.0f) return;
  b2MassData mass;
  mass.mass = 1.0f;
  mass.center = body->GetLocalCenter();
  mass.I = 0.0f;
  body->SetMassData(&mass);
}

}  // namespace box2d_compat
