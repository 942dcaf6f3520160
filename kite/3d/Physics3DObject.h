#pragma once
// The physics objects of a 3D physics world and the contact record their
// collision callbacks receive. The engine does not make objects: whoever
// builds the Bullet bodies sets them up (and owns the Bullet parts).
#include <functional>
#include <vector>

#include "base/Ref.h"
#include "math/Mat4.h"
#include "math/Vec3.h"

class btRigidBody;

namespace kite {

class Physics3DObject;

// One point of a contact, in Bullet's order of the manifold point's fields.
struct Physics3DContactPoint {
  Vec3 localPositionOnA;
  Vec3 worldPositionOnA;
  Vec3 localPositionOnB;
  Vec3 worldPositionOnB;
  Vec3 worldNormalOnB;
};

// A touching pair of objects; A is the manifold's first body.
struct Physics3DContact {
  Physics3DObject* objA = nullptr;
  Physics3DObject* objB = nullptr;
  std::vector<Physics3DContactPoint> contactPoints;
};

class Physics3DObject : public Ref {
 public:
  enum class PhysicsObjType { UNKNOWN = 0, RIGID_BODY = 1, COLLIDER = 2 };
  using CollisionCallbackFunc = std::function<void(const Physics3DContact&)>;

  ~Physics3DObject() override = default;

  virtual PhysicsObjType getObjType() const = 0;
  virtual Mat4 getWorldTransform() const = 0;

  // The callback may be empty: the world then reports no contacts to it.
  const CollisionCallbackFunc& getCollisionCallback() const { return _collisionCallback; }
  bool needCollisionCallback() const { return static_cast<bool>(_collisionCallback); }

 protected:
  Physics3DObject() = default;

  CollisionCallbackFunc _collisionCallback;
};

// A physics object backed by a Bullet rigid body.
class Physics3DRigidBody : public Physics3DObject {
 public:
  PhysicsObjType getObjType() const override { return PhysicsObjType::RIGID_BODY; }
  // The body's world transform; the identity without a body.
  Mat4 getWorldTransform() const override;
  btRigidBody* getRigidBody() const { return _btRigidBody; }

 protected:
  Physics3DRigidBody() = default;

  btRigidBody* _btRigidBody = nullptr;  // not owned
};

}  // namespace kite
