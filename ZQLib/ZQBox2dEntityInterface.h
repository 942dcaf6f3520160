#pragma once
// The physics face of a stage object: its body, what the contact listener
// passes to it, and the hooks the physics step calls after each world step.
// The physics wrapper sees stage objects through this face only; to it an
// EntityBase is a handle it passes back to the other side of a contact.
class EntityBase;
class b2Body;
class b2Contact;
struct b2ContactImpulse;
struct b2Manifold;

namespace kite {
class Vec2;
}

class ZQBox2dEntityInterface {
 public:
  virtual ~ZQBox2dEntityInterface() = default;

  virtual b2Body* createBody() = 0;
  virtual b2Body* getBody() = 0;
  // Body position × 32, in pixels.
  virtual void setPositionFromBody(const kite::Vec2& position) = 0;
  // Body angle in clockwise degrees; ignored unless a class turns with its body.
  virtual void setAngleFromBody(float /*degrees*/) {}
  virtual void onBodyStep(b2Body* /*body*/) {}
  virtual void beginContact(EntityBase* other, b2Contact* contact) = 0;
  virtual void endContact(EntityBase* other, b2Contact* contact) = 0;
  virtual void preSolve(EntityBase* other, b2Contact* contact, const b2Manifold* oldManifold) = 0;
  virtual void postSolve(EntityBase* other, b2Contact* contact, const b2ContactImpulse* impulse) = 0;
  virtual bool isContactEnabled() { return _contactEnabled; }
  virtual bool isSolveEnabled() { return _solveEnabled; }
  virtual bool isDraggable() { return _draggable; }
  // The stage object this face belongs to: the other side of a contact.
  virtual EntityBase* asEntity() = 0;
  // A touch starts (true) or ends (false) dragging the body; only a box shows it.
  virtual void setDragged(bool /*dragged*/) {}

 protected:
  b2Body* _body = nullptr;
  // The contact listener passes begin and end contacts to this object.
  bool _contactEnabled = true;
  // The contact listener passes pre-solve and post-solve to this object.
  bool _solveEnabled = false;
  // A touch may drag the body with the mouse joint.
  bool _draggable = false;
};
