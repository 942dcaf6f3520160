#pragma once
// Moving values between the engine's math types and Bullet's.
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "math/Mat4.h"
#include "math/Vec3.h"

namespace kite {

Vec3 convertBulletVector(const btVector3& vector);
// The rotation and translation of a column-major matrix; no scale is removed.
btTransform convertMatrixToBulletTransform(const Mat4& matrix);

}  // namespace kite
