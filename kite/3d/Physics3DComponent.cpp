/*
 * Keeps a node and its rigid body in step around the physics world's step; _syncFlag chooses the
 * directions, and each runs only when both an object and an owner exist. Going to physics, the
 * node's world transform loses its scale and is multiplied by _transformInPhysics. Coming back,
 * the body's world transform is brought into the parent's space, loses its scale, and is
 * multiplied by _invTransformInPhysics before position and rotation are set.
 */
#include "3d/Physics3DComponent.h"

#include <btBulletDynamicsCommon.h>

#include "3d/Physics3DConversions.h"
#include "3d/Physics3DObject.h"
#include "base/Node.h"

namespace kite {

namespace physics3d_component_detail {

// Scale leaves the basis: each of its three columns becomes a unit vector.
void normalizeBasisColumns(Mat4* matrix) {
  for (int column = 0; column < 3; ++column) {
    // Columns 0, 1 and 2 sit at m[0..2], m[4..6] and m[8..10]; for example, a column of (2, 0, 0)
    // becomes (1, 0, 0), and the translation at m[12..14] is untouched.
    float* axis = &matrix->m[column * 4];
    Vec3 unit(axis[0], axis[1], axis[2]);
    unit.normalize();
    axis[0] = unit.x;
    axis[1] = unit.y;
    axis[2] = unit.z;
  }
}

btRigidBody* rigidBodyOf(Physics3DObject* object) {
  // Any other object type yields null, and the sync stops there.
  if (object->getObjType() != Physics3DObject::PhysicsObjType::RIGID_BODY) return nullptr;
  return static_cast<Physics3DRigidBody*>(object)->getRigidBody();
}

}  // namespace physics3d_component_detail

Physics3DComponent::~Physics3DComponent() { KT_SAFE_RELEASE(_physics3DObj); }

void Physics3DComponent::preSimulate() {
  if ((_syncFlag & NODE_TO_PHYSICS) != 0 && _physics3DObj != nullptr && _owner != nullptr) syncNodeToPhysics();
}

void Physics3DComponent::postSimulate() {
  if ((_syncFlag & PHYSICS_TO_NODE) != 0 && _physics3DObj != nullptr && _owner != nullptr) syncPhysicsToNode();
}

void Physics3DComponent::syncNodeToPhysics() {
  using namespace physics3d_component_detail;
  btRigidBody* body = rigidBodyOf(_physics3DObj);
  if (body == nullptr) return;
  Mat4 transform = _owner->getNodeToWorldTransform();
  normalizeBasisColumns(&transform);
  // The offset is multiplied on the right, so it is applied in the node's own unscaled frame.
  transform = transform * _transformInPhysics;
  const btTransform bodyTransform = convertMatrixToBulletTransform(transform);
  btMotionState* motionState = body->getMotionState();
  if (motionState != nullptr) {
    motionState->setWorldTransform(bodyTransform);
    // Setting the same motion state again makes the body read it back.
    body->setMotionState(motionState);
  } else {
    body->setWorldTransform(bodyTransform);
  }
}

void Physics3DComponent::syncPhysicsToNode() {
  using namespace physics3d_component_detail;
  if (rigidBodyOf(_physics3DObj) == nullptr) return;
  const Node* parent = _owner->getParent();
  const Mat4 parentToWorld = parent != nullptr ? parent->getNodeToWorldTransform() : Mat4::IDENTITY;
  // The inverse of the parent's world transform takes the body's world transform into the space
  // where the node's position lives.
  Mat4 transform = parentToWorld.getInversed() * _physics3DObj->getWorldTransform();
  normalizeBasisColumns(&transform);
  transform = transform * _invTransformInPhysics;

  Vec3 scale;
  Vec3 translation;
  Quaternion rotation;
  // The decomposed scale is discarded, so the node keeps its own scale.
  transform.decompose(&scale, &rotation, &translation);
  _owner->setPosition3D(translation);
  rotation.normalize();
  _owner->setRotationQuat(rotation);
}

}  // namespace kite
