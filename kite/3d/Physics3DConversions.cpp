/*
 * Converts Bullet vectors to Vec3, and column-major Mat4 matrices to btTransform.
 */
#include "3d/Physics3DConversions.h"

namespace kite {

Vec3 convertBulletVector(const btVector3& vector) { return Vec3(vector.x(), vector.y(), vector.z()); }

btTransform convertMatrixToBulletTransform(const Mat4& matrix) {
  const float* m = matrix.m;
  // btMatrix3x3 takes its values row by row, so row i is m[i], m[i+4], m[i+8].
  const btMatrix3x3 basis(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
  return btTransform(basis, btVector3(m[12], m[13], m[14]));
}

}  // namespace kite
