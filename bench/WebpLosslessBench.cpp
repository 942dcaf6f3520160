// Decoding lossless WebP pictures through Image, paused every few rows,
// next to libwebp's own one-call decode of the same bytes: the pauses'
// cost is the ratio of the two. A flat 4096² picture (a few hundred bytes,
// its pixels coded in no bits), a 2048² sprite sheet with alpha, and
// 1024² noise.
#include <benchmark/benchmark.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdint>
#include <vector>

#include "renderer/Image.h"

namespace webp_lossless_bench {

using Bytes = std::vector<uint8_t>;

Bytes encode(int side, const Bytes& rgba) {
  uint8_t* output = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), side, side, side * 4, &output);
  Bytes file(output, output + size);
  WebPFree(output);
  return file;
}

const Bytes& picture(int kind) {
  static const Bytes flat = encode(4096, Bytes(size_t(4096) * 4096 * 4, 90));
  static const Bytes sprite = [] {
    const size_t side = 2048;
    Bytes rgba(side * side * 4);
    for (size_t y = 0; y < side; ++y) {
      for (size_t x = 0; x < side; ++x) {
        uint8_t* p = &rgba[(y * side + x) * 4];
        p[0] = uint8_t(x / 8);
        p[1] = uint8_t(y / 8);
        p[2] = uint8_t((x + y) / 16);
        p[3] = uint8_t((x / 64 + y / 64) % 2 ? 255 : (x ^ y) & 0xFF);
      }
    }
    return encode(int(side), rgba);
  }();
  static const Bytes noise = [] {
    Bytes rgba(size_t(1024) * 1024 * 4);
    uint32_t state = 4321;
    for (uint8_t& byte : rgba) {
      state = state * 1103515245u + 12345u;
      byte = uint8_t(state >> 24);
    }
    return encode(1024, rgba);
  }();
  return kind == 0 ? flat : kind == 1 ? sprite : noise;
}

}  // namespace webp_lossless_bench

static void BM_WebpLosslessDecodeImage(benchmark::State& state) {
  const auto& bytes = webp_lossless_bench::picture(int(state.range(0)));
  for (auto _ : state) {
    auto* image = new kite::Image();
    const bool ok = image->initWithImageData(bytes.data(), ssize_t(bytes.size()));
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(image->getData());
    image->release();
  }
}
BENCHMARK(BM_WebpLosslessDecodeImage)->Arg(0)->Arg(1)->Arg(2)->ArgName("flat_sprite_noise")->Unit(
    benchmark::kMillisecond);

static void BM_WebpLosslessDecodeOneCall(benchmark::State& state) {
  const auto& bytes = webp_lossless_bench::picture(int(state.range(0)));
  for (auto _ : state) {
    int width = 0, height = 0;
    uint8_t* pixels = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    benchmark::DoNotOptimize(pixels);
    WebPFree(pixels);
  }
}
BENCHMARK(BM_WebpLosslessDecodeOneCall)->Arg(0)->Arg(1)->Arg(2)->ArgName("flat_sprite_noise")->Unit(
    benchmark::kMillisecond);
