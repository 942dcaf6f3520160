/*
 * Steps the Bullet world between component syncs, collects and queues its debug lines, and turns
 * Bullet's contact manifolds into contact records for objects that set a collision callback.
 * stepSimulate runs preSimulate, the Bullet step and postSimulate in that order, then contact
 * reporting, but only while the cached answer of needCollisionChecking is true. Each manifold's
 * two bodies are matched to world objects by a linear search, so pairs involving bodies outside
 * _objects are never reported.
 */
#include "3d/Physics3DWorld.h"

#include <btBulletDynamicsCommon.h>

#include "3d/Physics3DConversions.h"
#include "3d/Physics3DDebugDrawer.h"

namespace kite {

namespace physics3d_world_detail {

// The world's rigid body whose Bullet body is this one, or null.
Physics3DObject* objectOfBody(const Vector<Physics3DObject*>& objects, const btCollisionObject* body) {
  // Linear in the object count and run twice per manifold; objects that are not rigid bodies never
  // match.
  for (Physics3DObject* object : objects) {
    if (object->getObjType() == Physics3DObject::PhysicsObjType::RIGID_BODY &&
        static_cast<Physics3DRigidBody*>(object)->getRigidBody() == body) {
      return object;
    }
  }
  return nullptr;
}

// Fields go in the order Physics3DContactPoint declares them: local then world position on A, the
// same on B, then B's world normal.
Physics3DContactPoint contactPointOf(const btManifoldPoint& point) {
  return Physics3DContactPoint{convertBulletVector(point.m_localPointA), convertBulletVector(point.getPositionWorldOnA()),
                               convertBulletVector(point.m_localPointB), convertBulletVector(point.getPositionWorldOnB()),
                               convertBulletVector(point.m_normalWorldOnB)};
}

}  // namespace physics3d_world_detail

// The drawer is the only part the world deletes; the Bullet world and dispatcher belong to whoever
// set them up.
Physics3DWorld::~Physics3DWorld() { delete _debugDrawer; }

bool Physics3DWorld::isDebugDrawEnabled() const {
  return _btPhysicsWorld != nullptr && _btPhysicsWorld->getDebugDrawer() != nullptr;
}

void Physics3DWorld::debugDraw(Renderer* renderer) {
  if (_debugDrawer == nullptr || _btPhysicsWorld == nullptr) return;
  // Bullet appends lines through drawLine during debugDrawWorld, so the previous frame's lines
  // must be dropped first or they would be drawn again.
  _debugDrawer->clear();
  _btPhysicsWorld->debugDrawWorld();
  _debugDrawer->draw(renderer);
}

void Physics3DWorld::stepSimulate(float deltaTime) {
  if (_btPhysicsWorld == nullptr) return;
  for (Physics3DComponent* component : _physicsComponents) component->preSimulate();
  // At most 3 substeps of 1/60 s: a deltaTime of 0.1 s covers 6 substeps, so only 3 run and the
  // world falls behind real time.
  _btPhysicsWorld->stepSimulation(deltaTime, 3, 1.0f / 60.0f);
  for (Physics3DComponent* component : _physicsComponents) component->postSimulate();
  // Reporting comes after postSimulate, so callbacks run once the components have synced back from
  // the stepped bodies.
  if (needCollisionChecking()) collisionChecking();
}

bool Physics3DWorld::needCollisionChecking() {
  // The scan result is cached in _collisionCheckingFlag and redone only when
  // _needCollisionChecking is set, so code that changes objects or callbacks must set that flag or
  // the old answer persists.
  if (_needCollisionChecking) {
    _collisionCheckingFlag = false;
    for (const Physics3DObject* object : _objects) {
      if (object->needCollisionCallback()) {
        _collisionCheckingFlag = true;
        break;
      }
    }
    _needCollisionChecking = false;
  }
  return _collisionCheckingFlag;
}

void Physics3DWorld::collisionChecking() {
  using namespace physics3d_world_detail;
  if (_dispatcher == nullptr) return;
  const int manifolds = _dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    // A manifold with no points is a pair that is not touching, so it is not reported.
    if (points == 0) continue;
    Physics3DObject* objA = objectOfBody(_objects, manifold->getBody0());
    Physics3DObject* objB = objectOfBody(_objects, manifold->getBody1());
    // A body that is no object of this world has no one to tell.
    if (objA == nullptr || objB == nullptr) continue;
    if (!objA->needCollisionCallback() && !objB->needCollisionCallback()) continue;

    Physics3DContact contact;
    contact.objA = objA;
    contact.objB = objB;
    // One entry per manifold point, e.g. 4 points give 4 contact points in manifold order.
    contact.contactPoints.reserve(static_cast<size_t>(points));
    for (int p = 0; p < points; ++p) contact.contactPoints.push_back(contactPointOf(manifold->getContactPoint(p)));

    // Both callbacks receive the same record with A as the manifold's first body, so B's callback
    // must check objB to find itself rather than assume it is objA.
    if (objA->needCollisionCallback()) objA->getCollisionCallback()(contact);
    if (objB->needCollisionCallback()) objB->getCollisionCallback()(contact);
  }
}

}  // namespace kite
