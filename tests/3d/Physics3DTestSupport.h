#pragma once
// A small Bullet scene for the 3D physics glue: the engine does not build
// worlds or bodies, so these test-only subclasses fill the fields the
// per-frame work reads, from Bullet objects made here.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "3d/Physics3DComponent.h"
#include "3d/Physics3DDebugDrawer.h"
#include "3d/Physics3DObject.h"
#include "3d/Physics3DWorld.h"

namespace physics3d_test_support {

// Counts how often the contact walk asks for the manifolds.
class CountingDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  int getNumManifolds() const override {
    ++manifoldCountCalls;
    return btCollisionDispatcher::getNumManifolds();
  }
  mutable int manifoldCountCalls = 0;
};

class TestRigidBody : public kite::Physics3DRigidBody {
 public:
  explicit TestRigidBody(btRigidBody* body) { _btRigidBody = body; }
  void setCallback(CollisionCallbackFunc callback) { _collisionCallback = std::move(callback); }
};

class TestComponent : public kite::Physics3DComponent {
 public:
  TestComponent(kite::Physics3DObject* object, uint8_t syncFlags, const kite::Mat4& offset) {
    _physics3DObj = object;
    object->retain();
    _syncFlag = syncFlags;
    _transformInPhysics = offset;
    _invTransformInPhysics = offset.getInversed();
  }
};

// A Bullet world with gravity -10 on y and a ground plane at y = 0, which
// owns every Bullet part it made.
class TestWorld : public kite::Physics3DWorld {
 public:
  TestWorld()
      : _configuration(new btDefaultCollisionConfiguration()),
        _broadphase(new btDbvtBroadphase()),
        _solver(new btSequentialImpulseConstraintSolver()) {
    dispatcher = new CountingDispatcher(_configuration.get());
    _dispatcher = dispatcher;
    _btPhysicsWorld = new btDiscreteDynamicsWorld(dispatcher, _broadphase.get(), _solver.get(), _configuration.get());
    _btPhysicsWorld->setGravity(btVector3(0, -10, 0));
    ground = addBody(new btStaticPlaneShape(btVector3(0, 1, 0), 0), 0.0f, btVector3(0, 0, 0));
  }

  ~TestWorld() override {
    for (int i = _btPhysicsWorld->getNumCollisionObjects() - 1; i >= 0; --i) {
      btCollisionObject* object = _btPhysicsWorld->getCollisionObjectArray()[i];
      auto* body = btRigidBody::upcast(object);
      _btPhysicsWorld->removeCollisionObject(object);
      if (body != nullptr) delete body->getMotionState();
      delete object->getCollisionShape();
      delete object;
    }
    delete _btPhysicsWorld;
    delete dispatcher;
    _btPhysicsWorld = nullptr;
    _dispatcher = nullptr;
  }

  // A body with a motion state at the position; mass 0 is static. Owned
  // by the Bullet world, not yet an object of this world.
  btRigidBody* addBody(btCollisionShape* shape, float mass, const btVector3& position) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    auto* motionState = new btDefaultMotionState(btTransform(btQuaternion::getIdentity(), position));
    auto* body = new btRigidBody(mass, motionState, shape, inertia);
    body->setActivationState(DISABLE_DEACTIVATION);
    _btPhysicsWorld->addRigidBody(body);
    return body;
  }

  btRigidBody* addBox(const btVector3& position, float halfSize = 0.5f) {
    return addBody(new btBoxShape(btVector3(halfSize, halfSize, halfSize)), 1.0f, position);
  }

  // Makes the body an object of this world.
  TestRigidBody* adopt(btRigidBody* body) {
    auto* object = new TestRigidBody(body);
    _objects.pushBack(object);
    object->release();
    _needCollisionChecking = true;
    return object;
  }

  void addComponent(kite::Physics3DComponent* component) { _physicsComponents.pushBack(component); }
  // What code changing callbacks would do.
  void markCallbacksChanged() { _needCollisionChecking = true; }

  kite::Physics3DDebugDrawer* enableDebugDraw() {
    _debugDrawer = new kite::Physics3DDebugDrawer();
    _debugDrawer->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
    _btPhysicsWorld->setDebugDrawer(_debugDrawer);
    return _debugDrawer;
  }

  CountingDispatcher* dispatcher = nullptr;
  btRigidBody* ground = nullptr;

 private:
  std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
  std::unique_ptr<btBroadphaseInterface> _broadphase;
  std::unique_ptr<btConstraintSolver> _solver;
};

}  // namespace physics3d_test_support
