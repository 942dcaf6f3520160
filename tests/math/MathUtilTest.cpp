/*
 * Checks that the public MathUtil kernels give the same results as the MathUtil::Scalar reference
 * on random inputs. It also checks known hand-worked results and outputs written over their
 * inputs. When SSE is available, each SIMD product kernel this processor can run is tested
 * directly, because the public entry point uses only one of them. Comparisons use exact equality,
 * so any reordering of float operations in a kernel would show up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "math/MathUtil.h"

namespace kite {

namespace mathutil_test {

// Both kernel sets must agree to the bit: engine output must not depend on
// which one the build picked.
struct Inputs {
  // a and b each hold a column-major 4x4 matrix, v a four-component vector and s a scalar.
  float a[16], b[16], v[4];
  float s;
};

Inputs randomInputs(std::mt19937& rng) {
  // A range of plus or minus 100 gives products large enough for rounding order to matter.
  std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
  Inputs in;
  for (float& e : in.a) e = dist(rng);
  for (float& e : in.b) e = dist(rng);
  for (float& e : in.v) e = dist(rng);
  in.s = dist(rng);
  return in;
}

// Exact EXPECT_EQ, not a tolerance, reporting the index of the first mismatch.
void expectSame(const float* a, const float* b, int n) {
  for (int i = 0; i < n; ++i) EXPECT_EQ(a[i], b[i]) << "element " << i;
}

}  // namespace mathutil_test

using mathutil_test::expectSame;

TEST(MathUtilTest, KernelsMatchScalarReference) {
  std::mt19937 rng(3);
  for (int round = 0; round < 50; ++round) {
    mathutil_test::Inputs in = mathutil_test::randomInputs(rng);
    float fast[16], ref[16];

    MathUtil::multiplyMatrix(in.a, in.b, fast);
    MathUtil::Scalar::multiplyMatrix(in.a, in.b, ref);
    expectSame(fast, ref, 16);

    MathUtil::multiplyMatrix(in.a, in.s, fast);
    MathUtil::Scalar::multiplyMatrix(in.a, in.s, ref);
    expectSame(fast, ref, 16);

    MathUtil::addMatrix(in.a, in.s, fast);
    MathUtil::Scalar::addMatrix(in.a, in.s, ref);
    expectSame(fast, ref, 16);

    MathUtil::addMatrix(in.a, in.b, fast);
    MathUtil::Scalar::addMatrix(in.a, in.b, ref);
    expectSame(fast, ref, 16);

    MathUtil::subtractMatrix(in.a, in.b, fast);
    MathUtil::Scalar::subtractMatrix(in.a, in.b, ref);
    expectSame(fast, ref, 16);

    MathUtil::negateMatrix(in.a, fast);
    MathUtil::Scalar::negateMatrix(in.a, ref);
    expectSame(fast, ref, 16);

    MathUtil::transposeMatrix(in.a, fast);
    MathUtil::Scalar::transposeMatrix(in.a, ref);
    expectSame(fast, ref, 16);

    MathUtil::transformVec4(in.a, in.v, fast);
    MathUtil::Scalar::transformVec4(in.a, in.v, ref);
    expectSame(fast, ref, 4);

    MathUtil::transformVec4(in.a, in.v[0], in.v[1], in.v[2], in.v[3], fast);
    MathUtil::Scalar::transformVec4(in.a, in.v[0], in.v[1], in.v[2], in.v[3], ref);
    // Only three outputs are checked for the five-argument form.
    expectSame(fast, ref, 3);

    // crossVec3 reads just the first three floats of a and b.
    MathUtil::crossVec3(in.a, in.b, fast);
    MathUtil::Scalar::crossVec3(in.a, in.b, ref);
    expectSame(fast, ref, 3);
  }
}

#if defined(__SSE__)
// The public product picks one SIMD kernel at start-up; each one that this
// processor can run must match the reference, aliasing included.
TEST(MathUtilTest, EverySimdProductMatchesScalarReference) {
  using Kernel = void (*)(const float*, const float*, float*);
  // The SSE kernel is always tested here; the AVX one only when kEnabled says it may run.
  std::vector<Kernel> kernels = {&mathutil_sse::multiplyMatrix};
  if (mathutil_avx::kEnabled) kernels.push_back(&mathutil_avx::multiplyMatrix);

  std::mt19937 rng(5);
  for (Kernel kernel : kernels) {
    for (int round = 0; round < 50; ++round) {
      mathutil_test::Inputs in = mathutil_test::randomInputs(rng);
      float fast[16], ref[16];
      kernel(in.a, in.b, fast);
      MathUtil::Scalar::multiplyMatrix(in.a, in.b, ref);
      expectSame(fast, ref, 16);

      float aliased[16];
      std::copy(in.b, in.b + 16, aliased);
      // The first aliasing case writes over the second operand, the next one over the first.
      kernel(in.a, aliased, aliased);
      expectSame(aliased, ref, 16);
      std::copy(in.a, in.a + 16, aliased);
      kernel(aliased, in.b, aliased);
      expectSame(aliased, ref, 16);
    }
  }
}
#endif

TEST(MathUtilTest, KnownResults) {
  // dst[4j + r] = sum_k m1[4k + r] * m2[4j + k]
  const float m1[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const float m2[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 1, 1, 1, 1};
  // Column 1 of m2 is (0, 2, 0, 0), so column 1 of dst is 2 * (5, 6, 7, 8) = (10, 12, 14, 16);
  // column 3 of m2 is all ones, so column 3 of dst sums m1's columns to (28, 32, 36, 40).
  const float expected[16] = {1, 2, 3, 4, 10, 12, 14, 16, 27, 30, 33, 36, 28, 32, 36, 40};
  float dst[16];
  MathUtil::multiplyMatrix(m1, m2, dst);
  expectSame(dst, expected, 16);

  float t[16];
  MathUtil::transposeMatrix(m1, t);
  // Column-major transpose: t[1] takes m1[4] = 5 and t[4] takes m1[1] = 2.
  EXPECT_EQ(t[1], 5);
  EXPECT_EQ(t[4], 2);
  EXPECT_EQ(t[15], 16);

  const float v[4] = {1, 1, 1, 1};
  float out[4];
  MathUtil::transformVec4(m1, v, out);
  // With an all-ones vector each output is a row sum, e.g. row 0: 1 + 5 + 9 + 13 = 28.
  const float rowSums[4] = {28, 32, 36, 40};
  expectSame(out, rowSums, 4);

  const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
  float c[3];
  MathUtil::crossVec3(x, y, c);
  expectSame(c, z, 3);
}

TEST(MathUtilTest, DestinationMayAliasSource) {
  // The same aliasing checks run once on the public kernels and once on the Scalar ones.
  for (bool scalar : {false, true}) {
    float a[16], b[16], expected[16];
    for (int i = 0; i < 16; ++i) {
      a[i] = float(i) * 0.5f - 3;
      b[i] = float(15 - i) * 0.25f + 1;
    }
    // The expected values come from unaliased buffers before any input is overwritten.
    MathUtil::Scalar::multiplyMatrix(a, b, expected);
    float inA[16], inB[16];
    std::copy(a, a + 16, inA);
    std::copy(b, b + 16, inB);
    if (scalar) {
      MathUtil::Scalar::multiplyMatrix(inA, b, inA);
      MathUtil::Scalar::multiplyMatrix(a, inB, inB);
    } else {
      MathUtil::multiplyMatrix(inA, b, inA);
      MathUtil::multiplyMatrix(a, inB, inB);
    }
    expectSame(inA, expected, 16);
    expectSame(inB, expected, 16);

    float tr[16], expectedT[16];
    std::copy(a, a + 16, tr);
    MathUtil::Scalar::transposeMatrix(a, expectedT);
    if (scalar) MathUtil::Scalar::transposeMatrix(tr, tr);
    else MathUtil::transposeMatrix(tr, tr);
    expectSame(tr, expectedT, 16);

    float v[4] = {1, 2, 3, 4}, expectedV[4];
    MathUtil::Scalar::transformVec4(a, v, expectedV);
    if (scalar) MathUtil::Scalar::transformVec4(a, v, v);
    else MathUtil::transformVec4(a, v, v);
    expectSame(v, expectedV, 4);

    float c[3] = {1, 2, 3}, expectedC[3];
    const float d[3] = {4, 5, 6};
    MathUtil::Scalar::crossVec3(c, d, expectedC);
    if (scalar) MathUtil::Scalar::crossVec3(c, d, c);
    else MathUtil::crossVec3(c, d, c);
    expectSame(c, expectedC, 3);
  }
}

}  // namespace kite
