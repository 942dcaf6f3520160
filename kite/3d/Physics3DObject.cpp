/*
 * Copies a Bullet rigid body's world transform into an engine matrix in OpenGL order.
 */
#include "3d/Physics3DObject.h"

#include <btBulletDynamicsCommon.h>

namespace kite {

Mat4 Physics3DRigidBody::getWorldTransform() const {
  Mat4 transform;
  if (_btRigidBody != nullptr) _btRigidBody->getWorldTransform().getOpenGLMatrix(transform.m);
  return transform;
}

}  // namespace kite
