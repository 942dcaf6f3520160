#pragma once
// 4x4 kernels under Mat4 and the vectors. Matrices are 16 floats in
// column-major order; a source and the destination may be the same array.
// The public kernels run on SSE where the compiler targets it (the matrix
// product on AVX when the processor has it) and fall back to the portable
// scalar versions in MathUtil::Scalar otherwise. All give the same bits.

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

#if defined(__SSE__)
// The hot kernels (matrix by matrix, matrix by vector) are inline so that
// Mat4's products compile down to a handful of SSE instructions.
// Unaligned loads: a Mat4 only guarantees float alignment.

namespace mathutil_sse {

inline __m128 splat(float v) { return _mm_set1_ps(v); }

// col0*v0 + col1*v1 + col2*v2 + col3*v3, summed left to right.
inline __m128 combine(__m128 c0, __m128 c1, __m128 c2, __m128 c3, __m128 v0, __m128 v1,
                      __m128 v2, __m128 v3) {
  __m128 s = _mm_add_ps(_mm_mul_ps(c0, v0), _mm_mul_ps(c1, v1));
  s = _mm_add_ps(s, _mm_mul_ps(c2, v2));
  return _mm_add_ps(s, _mm_mul_ps(c3, v3));
}

// The columns of m1 are loaded once; each result column is m1 applied to
// the matching column of m2. All results are computed before any store.
inline void multiplyMatrix(const float* m1, const float* m2, float* dst) {
  __m128 c0 = _mm_loadu_ps(m1);
  __m128 c1 = _mm_loadu_ps(m1 + 4);
  __m128 c2 = _mm_loadu_ps(m1 + 8);
  __m128 c3 = _mm_loadu_ps(m1 + 12);
  __m128 r[4];
  for (int j = 0; j < 4; ++j) {
    __m128 b = _mm_loadu_ps(m2 + 4 * j);
    r[j] = combine(c0, c1, c2, c3, _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 0, 0, 0)),
                   _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 1, 1)),
                   _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 2, 2)),
                   _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 3, 3)));
  }
  for (int j = 0; j < 4; ++j) _mm_storeu_ps(dst + 4 * j, r[j]);
}

}  // namespace mathutil_sse

// Processors with AVX run the matrix product two columns at a time: half the
// instructions of the 4-wide kernel, and the same sums in the same order, so
// the results are bit for bit those of the other kernels.
namespace mathutil_avx {

// Decided once at start-up; false (the SSE path) until then.
extern const bool kEnabled;
void multiplyMatrix(const float* m1, const float* m2, float* dst);

}  // namespace mathutil_avx

inline void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) {
  if (mathutil_avx::kEnabled) {
    mathutil_avx::multiplyMatrix(m1, m2, dst);
  } else {
    mathutil_sse::multiplyMatrix(m1, m2, dst);
  }
}

inline void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
  __m128 r = mathutil_sse::combine(_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8),
                                   _mm_loadu_ps(m + 12), mathutil_sse::splat(x),
                                   mathutil_sse::splat(y), mathutil_sse::splat(z),
                                   mathutil_sse::splat(w));
  float out[4];
  _mm_storeu_ps(out, r);
  dst[0] = out[0];
  dst[1] = out[1];
  dst[2] = out[2];
}

inline void MathUtil::transformVec4(const float* m, const float* v, float* dst) {
  __m128 vec = _mm_loadu_ps(v);
  __m128 r = mathutil_sse::combine(_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8),
                                   _mm_loadu_ps(m + 12),
                                   _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(0, 0, 0, 0)),
                                   _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(1, 1, 1, 1)),
                                   _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(2, 2, 2, 2)),
                                   _mm_shuffle_ps(vec, vec, _MM_SHUFFLE(3, 3, 3, 3)));
  _mm_storeu_ps(dst, r);
}

#endif

}  // namespace kite
