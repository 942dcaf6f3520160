#pragma once
// 4x4 kernels under Mat4 and the vectors. Matrices are 16 floats in
// column-major order; a source and the destination may be the same array.
// The public kernels run on SSE where the compiler targets it and fall back
// to the portable scalar versions in MathUtil::Scalar otherwise.

namespace kite {

class MathUtil {
 public:
  // Moves `current` towards `target` by the fraction elapsed / responseTime.
  static void smooth(float* current, float target, float elapsed, float responseTime);
  static void smooth(float* current, float target, float elapsed, float riseTime, float fallTime);
  static float lerp(float from, float to, float alpha);

  static void addMatrix(const float* m, float scalar, float* dst);
  static void addMatrix(const float* m1, const float* m2, float* dst);
  static void subtractMatrix(const float* m1, const float* m2, float* dst);
  static void multiplyMatrix(const float* m, float scalar, float* dst);
  // dst = m1 * m2 (column j of dst is m1 applied to column j of m2).
  static void multiplyMatrix(const float* m1, const float* m2, float* dst);
  static void negateMatrix(const float* m, float* dst);
  static void transposeMatrix(const float* m, float* dst);
  // First three components of m * (x, y, z, w) into dst[0..2].
  static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
  // All four components of m * v into dst[0..3].
  static void transformVec4(const float* m, const float* v, float* dst);
  static void crossVec3(const float* a, const float* b, float* dst);

  // Plain C++ kernels: the fallback, and the reference the SIMD ones match.
  struct Scalar {
    static void addMatrix(const float* m, float scalar, float* dst);
    static void addMatrix(const float* m1, const float* m2, float* dst);
    static void subtractMatrix(const float* m1, const float* m2, float* dst);
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    static void negateMatrix(const float* m, float* dst);
    static void transposeMatrix(const float* m, float* dst);
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    static void transformVec4(const float* m, const float* v, float* dst);
    static void crossVec3(const float* a, const float* b, float* dst);
  };
};

}  // namespace kite
