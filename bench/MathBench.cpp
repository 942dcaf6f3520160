// Mat4 products through the engine API against a plain loop reference,
// measured side by side in the same run; "speedup" = reference time / API time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "math/Mat4.h"

namespace math_bench {

using kite::Mat4;
using kite::Vec4;

// Each timed pass runs 256 products per side; the counters divide by iterations × 256 to give a
// cost per product.
constexpr int kBatch = 256;

// Textbook column-major product: dst(r, c) = sum_k a(r, k) * b(k, c).
void naiveMultiply(const float* a, const float* b, float* dst) {
  // Reads a and b while writing dst column by column, so dst must not be a or b.
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      dst[c * 4 + r] = sum;
    }
  }
}

// dst[r] = sum_k m(r, k) * v[k], the matrix times a column vector; reads four consecutive floats
// from v, so dst must not overlap v.
void naiveTransform(const float* m, const float* v, float* dst) {
  for (int r = 0; r < 4; ++r) {
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += m[k * 4 + r] * v[k];
    dst[r] = sum;
  }
}

// A fixed seed draws the same entries, each in [-2, 2), on every run, so runs compare like with
// like.
std::vector<Mat4> randomMatrices(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
  std::vector<Mat4> out(kBatch);
  for (Mat4& m : out)
    for (float& e : m.m) e = dist(rng);
  return out;
}

std::vector<Vec4> randomVectors(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
  std::vector<Vec4> out(kBatch);
  for (Vec4& v : out) v.set(dist(rng), dist(rng), dist(rng), dist(rng));
  return out;
}

// Runs `api` and `reference` over one batch each per iteration, timing both.
template <typename Api, typename Reference>
void compare(benchmark::State& state, Api api, Reference reference) {
  using Clock = std::chrono::steady_clock;
  Clock::duration apiTime{}, referenceTime{};
  for (auto _ : state) {
    // Both sides run back to back in one iteration, with the API first, so both meet the same
    // machine state within that round.
    auto t0 = Clock::now();
    api();
    auto t1 = Clock::now();
    reference();
    auto t2 = Clock::now();
    apiTime += t1 - t0;
    referenceTime += t2 - t1;
  }
  // With 1,000 iterations there are 256,000 items, and each side's total time is divided by that
  // count.
  double items = double(state.iterations()) * kBatch;
  double apiNs = std::chrono::duration<double, std::nano>(apiTime).count() / items;
  double referenceNs = std::chrono::duration<double, std::nano>(referenceTime).count() / items;
  state.counters["api_ns"] = apiNs;
  state.counters["naive_ns"] = referenceNs;
  // Above 1 means the API is faster: a reference at 8 ns against an API at 2 ns gives 4.
  state.counters["speedup"] = referenceNs / apiNs;
  state.SetItemsProcessed(int64_t(items));
}

void BM_Mat4MultiplyMat4(benchmark::State& state) {
  std::vector<Mat4> a = randomMatrices(1), b = randomMatrices(2), dst(kBatch);
  compare(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) Mat4::multiply(a[i], b[i], &dst[i]);
        // dst is never read afterwards, so these calls keep the compiler from dropping the stores
        // being timed.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
      },
      [&] {
        // Writes into the same dst as the API side; the two results are never compared.
        for (int i = 0; i < kBatch; ++i) naiveMultiply(a[i].m, b[i].m, dst[i].m);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_Mat4MultiplyMat4);

void BM_Mat4TransformVec4(benchmark::State& state) {
  std::vector<Mat4> m = randomMatrices(3);
  std::vector<Vec4> v = randomVectors(4), dst(kBatch);
  compare(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) m[i].transformVector(v[i], &dst[i]);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
      },
      [&] {
        for (int i = 0; i < kBatch; ++i) naiveTransform(m[i].m, &v[i].x, &dst[i].x);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_Mat4TransformVec4);

}  // namespace math_bench
