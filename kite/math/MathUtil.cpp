/*
 * Smoothing and interpolation helpers, plus 4x4 matrix and vector kernels on column-major
 * float[16] matrices. The MathUtil::Scalar versions are plain loops. When the compiler targets
 * SSE, the public kernels here use SSE intrinsics, and the matrix product uses AVX when
 * mathutil_avx::kEnabled is set. Otherwise each public kernel forwards to its Scalar twin. The
 * kernels read their inputs into temporaries or registers before storing, so dst may be one of the
 * sources.
 */
#include "math/MathUtil.h"

#if defined(__SSE__)
#include <immintrin.h>
#endif

namespace kite {

// Closes the fraction elapsed / (elapsed + responseTime) of the gap. For example, current 0,
// target 10, elapsed 1 and responseTime 3 add 10 * 1/4, giving 2.5. A zero or negative elapsed
// changes nothing, which also keeps 0/0 out when responseTime is zero too.
void MathUtil::smooth(float* current, float target, float elapsed, float responseTime) {
  if (elapsed > 0) *current += (target - *current) * elapsed / (elapsed + responseTime);
}

// Same step as above, but the time constant depends on direction. riseTime applies when the target
// is above current, and fallTime applies otherwise.
void MathUtil::smooth(float* current, float target, float elapsed, float riseTime,
                      float fallTime) {
  if (elapsed > 0) {
    float delta = target - *current;
    *current += delta * elapsed / (elapsed + (delta > 0 ? riseTime : fallTime));
  }
}

// Written as two weights rather than from + (to - from) * alpha, so alpha 0 and 1 give from and to
// back exactly for finite inputs. For example, 2, 6 and 0.25 give 1.5 + 1.5 = 3.
float MathUtil::lerp(float from, float to, float alpha) { return from * (1.0f - alpha) + to * alpha; }

// ---- scalar kernels -------------------------------------------------------
// Sums run in the same order as the SIMD kernels so both give equal bits.

void MathUtil::Scalar::addMatrix(const float* m, float scalar, float* dst) {
  // Element by element, so dst may be m.
  for (int i = 0; i < 16; ++i) dst[i] = m[i] + scalar;
}

void MathUtil::Scalar::addMatrix(const float* m1, const float* m2, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = m1[i] + m2[i];
}

void MathUtil::Scalar::subtractMatrix(const float* m1, const float* m2, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = m1[i] - m2[i];
}

void MathUtil::Scalar::multiplyMatrix(const float* m, float scalar, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = m[i] * scalar;
}

void MathUtil::Scalar::multiplyMatrix(const float* m1, const float* m2, float* dst) {
  // Into a temporary first: dst may alias m1 or m2.
  float product[16];
  // Element (row, col) is the dot product of row `row` of m1 with column `col` of m2. In
  // column-major order, row `row` of m1 sits at indices row, 4+row, 8+row and 12+row.
  for (int col = 0; col < 4; ++col) {
    const float* b = m2 + col * 4;
    for (int row = 0; row < 4; ++row) {
      product[col * 4 + row] =
          m1[row] * b[0] + m1[4 + row] * b[1] + m1[8 + row] * b[2] + m1[12 + row] * b[3];
    }
  }
  for (int i = 0; i < 16; ++i) dst[i] = product[i];
}

void MathUtil::Scalar::negateMatrix(const float* m, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = -m[i];
}

void MathUtil::Scalar::transposeMatrix(const float* m, float* dst) {
  // Element (r, c) moves to (c, r). Because it goes through t, an in-place transpose does not
  // overwrite entries that are still to be read.
  float t[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) t[c * 4 + r] = m[r * 4 + c];
  for (int i = 0; i < 16; ++i) dst[i] = t[i];
}

void MathUtil::Scalar::transformVec4(const float* m, float x, float y, float z, float w,
                                     float* dst) {
  // w still weighs in through column 3 (the translation for w = 1). Only three results are
  // written.
  float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
  float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
  float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
  dst[0] = rx;
  dst[1] = ry;
  dst[2] = rz;
}

void MathUtil::Scalar::transformVec4(const float* m, const float* v, float* dst) {
  // Read v fully before writing: dst may be v.
  float x = v[0], y = v[1], z = v[2], w = v[3];
  float r[4];
  for (int row = 0; row < 4; ++row)
    r[row] = x * m[row] + y * m[4 + row] + z * m[8 + row] + w * m[12 + row];
  for (int i = 0; i < 4; ++i) dst[i] = r[i];
}

// All three results are computed before any write, so dst may be a or b.
void MathUtil::Scalar::crossVec3(const float* a, const float* b, float* dst) {
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  dst[0] = x;
  dst[1] = y;
  dst[2] = z;
}

#if defined(__SSE__)

// ---- AVX matrix product ---------------------------------------------------

namespace mathutil_avx {

// Also checks that the system saves the wide registers.
static bool detectAvx() {
  // Fills the feature data that __builtin_cpu_supports reads. This runs during static
  // initialization, before main.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

// Evaluated once, when this translation unit is dynamically initialized.
const bool kEnabled = detectAvx();

// Two result columns at once: b holds two columns of m2, and each half of
// the result is c0*b[0] + c1*b[1] + c2*b[2] + c3*b[3] for its column.
__attribute__((target("avx"))) static inline __m256 twoColumns(__m256 c0, __m256 c1, __m256 c2,
                                                               __m256 c3, __m256 b) {
  // _mm256_shuffle_ps picks within each 128-bit half. Index k therefore broadcasts m2 element k of
  // the first column into the low half, and element 4+k (same row, second column) into the high
  // half. The sums run in the same order as mathutil_sse::combine.
  __m256 s = _mm256_add_ps(_mm256_mul_ps(c0, _mm256_shuffle_ps(b, b, _MM_SHUFFLE(0, 0, 0, 0))),
                           _mm256_mul_ps(c1, _mm256_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 1, 1))));
  s = _mm256_add_ps(s, _mm256_mul_ps(c2, _mm256_shuffle_ps(b, b, _MM_SHUFFLE(2, 2, 2, 2))));
  return _mm256_add_ps(s, _mm256_mul_ps(c3, _mm256_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 3, 3))));
}

__attribute__((target("avx"))) void multiplyMatrix(const float* m1, const float* m2, float* dst) {
  // Each column of m1 is loaded into both halves.
  __m256 c0 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m1));
  __m256 c1 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m1 + 4));
  __m256 c2 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m1 + 8));
  __m256 c3 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(m1 + 12));
  __m256 r01 = twoColumns(c0, c1, c2, c3, _mm256_loadu_ps(m2));
  __m256 r23 = twoColumns(c0, c1, c2, c3, _mm256_loadu_ps(m2 + 8));
  // Both results are computed from loads of m1 and m2 before either store.
  _mm256_storeu_ps(dst, r01);
  _mm256_storeu_ps(dst + 8, r23);
}

}  // namespace mathutil_avx

// ---- SSE kernels ----------------------------------------------------------
// Unaligned loads: a Mat4 only guarantees float alignment.

void MathUtil::addMatrix(const float* m, float scalar, float* dst) {
  // One register holding the scalar in all four lanes serves all four columns.
  __m128 s = mathutil_sse::splat(scalar);
  __m128 r0 = _mm_add_ps(_mm_loadu_ps(m), s);
  __m128 r1 = _mm_add_ps(_mm_loadu_ps(m + 4), s);
  __m128 r2 = _mm_add_ps(_mm_loadu_ps(m + 8), s);
  __m128 r3 = _mm_add_ps(_mm_loadu_ps(m + 12), s);
  _mm_storeu_ps(dst, r0);
  _mm_storeu_ps(dst + 4, r1);
  _mm_storeu_ps(dst + 8, r2);
  _mm_storeu_ps(dst + 12, r3);
}

void MathUtil::addMatrix(const float* m1, const float* m2, float* dst) {
  __m128 r[4];
  for (int i = 0; i < 4; ++i) r[i] = _mm_add_ps(_mm_loadu_ps(m1 + 4 * i), _mm_loadu_ps(m2 + 4 * i));
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(dst + 4 * i, r[i]);
}

void MathUtil::subtractMatrix(const float* m1, const float* m2, float* dst) {
  __m128 r[4];
  for (int i = 0; i < 4; ++i) r[i] = _mm_sub_ps(_mm_loadu_ps(m1 + 4 * i), _mm_loadu_ps(m2 + 4 * i));
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(dst + 4 * i, r[i]);
}

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst) {
  __m128 s = mathutil_sse::splat(scalar);
  __m128 r[4];
  for (int i = 0; i < 4; ++i) r[i] = _mm_mul_ps(_mm_loadu_ps(m + 4 * i), s);
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(dst + 4 * i, r[i]);
}

void MathUtil::negateMatrix(const float* m, float* dst) {
  // Flipping the sign bit matches unary minus, zeros and NaNs included.
  __m128 sign = _mm_set1_ps(-0.0f);
  __m128 r[4];
  for (int i = 0; i < 4; ++i) r[i] = _mm_xor_ps(_mm_loadu_ps(m + 4 * i), sign);
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(dst + 4 * i, r[i]);
}

void MathUtil::transposeMatrix(const float* m, float* dst) {
  __m128 r0 = _mm_loadu_ps(m);
  __m128 r1 = _mm_loadu_ps(m + 4);
  __m128 r2 = _mm_loadu_ps(m + 8);
  __m128 r3 = _mm_loadu_ps(m + 12);
  // The macro transposes the four loaded columns in registers. All of m is read before the first
  // store, so dst may be m.
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  _mm_storeu_ps(dst, r0);
  _mm_storeu_ps(dst + 4, r1);
  _mm_storeu_ps(dst + 8, r2);
  _mm_storeu_ps(dst + 12, r3);
}

void MathUtil::crossVec3(const float* a, const float* b, float* dst) {
  // Operands are three floats: loaded lane by lane so nothing past them is read.
  __m128 va = _mm_setr_ps(a[0], a[1], a[2], 0.0f);
  __m128 vb = _mm_setr_ps(b[0], b[1], b[2], 0.0f);
  // Lane shuffles give aYzx = (a1, a2, a0, 0) and bZxy = (b2, b0, b1, 0). Lane 0 of the difference
  // is then a1*b2 - a2*b1, as in Scalar::crossVec3. Lane 3 is 0*0 - 0*0.
  __m128 aYzx = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 0, 2, 1));
  __m128 bZxy = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 1, 0, 2));
  __m128 aZxy = _mm_shuffle_ps(va, va, _MM_SHUFFLE(3, 1, 0, 2));
  __m128 bYzx = _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(3, 0, 2, 1));
  __m128 r = _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx));
  // The full register goes to a local array, and only lanes 0 to 2 are copied out, so dst needs
  // just three floats.
  float out[4];
  _mm_storeu_ps(out, r);
  dst[0] = out[0];
  dst[1] = out[1];
  dst[2] = out[2];
}

#else

// No SSE target: each public kernel forwards to the Scalar version with the same signature.
void MathUtil::addMatrix(const float* m, float scalar, float* dst) { Scalar::addMatrix(m, scalar, dst); }
void MathUtil::addMatrix(const float* m1, const float* m2, float* dst) { Scalar::addMatrix(m1, m2, dst); }
void MathUtil::subtractMatrix(const float* m1, const float* m2, float* dst) { Scalar::subtractMatrix(m1, m2, dst); }
void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst) { Scalar::multiplyMatrix(m, scalar, dst); }
void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) { Scalar::multiplyMatrix(m1, m2, dst); }
void MathUtil::negateMatrix(const float* m, float* dst) { Scalar::negateMatrix(m, dst); }
void MathUtil::transposeMatrix(const float* m, float* dst) { Scalar::transposeMatrix(m, dst); }
void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst) { Scalar::transformVec4(m, x, y, z, w, dst); }
void MathUtil::transformVec4(const float* m, const float* v, float* dst) { Scalar::transformVec4(m, v, dst); }
void MathUtil::crossVec3(const float* a, const float* b, float* dst) { Scalar::crossVec3(a, b, dst); }

#endif

}  // namespace kite
