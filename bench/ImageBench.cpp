// Decoding a 1024 × 1024 RGBA PNG through Image (with premultiplied alpha)
// next to libpng's own simplified reader on the same bytes (straight alpha).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "renderer/Image.h"

namespace image_bench {

constexpr int kSize = 1024;

// Smooth gradients with a little noise and varied alpha: compresses like a
// typical sprite sheet rather than like flat colour or pure noise.
const std::vector<unsigned char>& pngBytes() {
  // Built once, on the first call, before either timing loop starts, so PNG encoding is never
  // timed and both benchmarks decode the same bytes.
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> pixels(size_t(kSize) * kSize * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // A fixed seed and linear congruential step give the same noise, and so the same file, on
        // every run.
        noise = noise * 1103515245u + 12345u;
        unsigned char* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        // x/4 spans 0 to 255 across a row; the added 0 to 7 can push past 255 and wrap, e.g. x =
        // 1023 with noise 3 gives 2.
        p[0] = uint8_t(x / 4 + ((noise >> 16) & 7));
        p[1] = uint8_t(y / 4);
        p[2] = uint8_t((x + y) / 8);
        // 64-pixel checkerboard: odd squares are opaque, even squares take alpha from the low byte
        // of x ^ y.
        p[3] = uint8_t(((x / 64 + y / 64) % 2) ? 255 : (x ^ y) & 0xFF);
      }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Measures the encoded length without writing; the next call encodes into a buffer of that
    // size, and the resize trims any slack.
    png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
    std::vector<unsigned char> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
  }();
  return bytes;
}

}  // namespace image_bench

static void BM_PngDecodeImagePremultiplied(benchmark::State& state) {
  const auto& bytes = image_bench::pngBytes();
  for (auto _ : state) {
    auto* image = new kite::Image();
    bool ok = image->initWithImageData(bytes.data(), ssize_t(bytes.size()));
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(image->getData());
    image->release();
  }
  // Counts decoded RGBA output (4 bytes a pixel), not the compressed input, so both benchmarks
  // report throughput on the same basis.
  state.SetBytesProcessed(int64_t(state.iterations()) * image_bench::kSize * image_bench::kSize * 4);
}
BENCHMARK(BM_PngDecodeImagePremultiplied)->Unit(benchmark::kMillisecond);

static void BM_PngDecodeLibpngSimplified(benchmark::State& state) {
  const auto& bytes = image_bench::pngBytes();
  // Kept outside the loop so that, after the first iteration, the resize reuses the buffer and
  // allocation is not timed.
  std::vector<unsigned char> pixels;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    // Set after the header is read, so the decoder converts to RGBA and PNG_IMAGE_SIZE gives 1024
    // × 1024 × 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * image_bench::kSize * image_bench::kSize * 4);
}
BENCHMARK(BM_PngDecodeLibpngSimplified)->Unit(benchmark::kMillisecond);
