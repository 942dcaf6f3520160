#pragma once
// The 3D physics world a scene steps each frame: components bring their
// nodes to the bodies, Bullet steps, the bodies bring the nodes back, and
// contacts go to the objects that asked for them. The engine does not build
// worlds: whoever sets up the Bullet world, its dispatcher and the objects
// fills the fields below and owns the Bullet parts. Without a Bullet world
// stepping and debug drawing do nothing. The per-frame operations are
// virtual so that recording worlds can stand in for tests.
#include "3d/Physics3DComponent.h"
#include "3d/Physics3DObject.h"
#include "base/Ref.h"
#include "base/Vector.h"

class btCollisionDispatcher;
class btDiscreteDynamicsWorld;

namespace kite {

class Physics3DDebugDrawer;
class Renderer;

class Physics3DWorld : public Ref {
 public:
  Physics3DWorld() = default;
  ~Physics3DWorld() override;

  // Whether the Bullet world has a debug drawer.
  virtual bool isDebugDrawEnabled() const;
  // Collects Bullet's debug lines into the drawer and queues them.
  virtual void debugDraw(Renderer* renderer);
  // Pre-syncs the components, steps Bullet by deltaTime in fixed steps of
  // 1/60 s (at most 3), post-syncs, then reports contacts when needed.
  virtual void stepSimulate(float deltaTime);

  // Whether some object has a collision callback; recomputed only when the
  // dirty flag is set.
  bool needCollisionChecking();
  // Calls the collision callbacks for every touching pair of the world's
  // objects.
  void collisionChecking();

  const Vector<Physics3DObject*>& getPhysicsObjects() const { return _objects; }
  btDiscreteDynamicsWorld* getBtWorld() const { return _btPhysicsWorld; }

 protected:
  Vector<Physics3DObject*> _objects;
  Vector<Physics3DComponent*> _physicsComponents;
  bool _collisionCheckingFlag = false;
  // Set when objects or their callbacks change.
  bool _needCollisionChecking = false;
  btDiscreteDynamicsWorld* _btPhysicsWorld = nullptr;  // not owned
  btCollisionDispatcher* _dispatcher = nullptr;        // not owned
  Physics3DDebugDrawer* _debugDrawer = nullptr;        // owned
};

}  // namespace kite
