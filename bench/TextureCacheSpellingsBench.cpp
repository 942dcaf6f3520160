// A load naming one 64 x 64 picture under N spellings of its path ("./",
// doubled slashes), against the same N requests under one spelling, timed
// in the same round, each on a fresh cache. Every spelling finds the one
// texture: the ratio stays near 1 and the time per request stays flat as N
// grows. When the cache keyed on the path as written, each spelling decoded
// and uploaded the picture again (a layout of 64 spellings of a 4096 x 4096
// picture took 4.3 GB).
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLBenchSupport.h"
#include "base/LoadAllowance.h"
#include "renderer/TextureCache.h"

namespace texture_cache_spellings_bench {

constexpr int kSide = 64;

// A folder holding the picture, made once and removed at exit.
const std::string& pictureFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/kite-bench-spellings-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    const std::string made = pattern;
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4, 200);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, (made + "/big.png").c_str(), 0, pixels.data(), 0, nullptr) == 0) abort();
    static const std::string removed = made;
    atexit([] {
      std::remove((removed + "/big.png").c_str());
      rmdir(removed.c_str());
    });
    return made;
  }();
  return folder;
}

// Spelling `i` of the picture's path: up to 32 "./" and 32 extra slashes.
std::string spelling(int i) {
  std::string path = pictureFolder() + "/";
  for (int dots = 0; dots < i % 32; ++dots) path += "./";
  path.append(static_cast<size_t>(i / 32 % 32), '/');
  return path + "big.png";
}

// Seconds for `names` requested in one load on a fresh cache.
double loadAll(const std::vector<std::string>& names) {
  auto* cache = new kite::TextureCache();
  const auto start = std::chrono::steady_clock::now();
  {
    kite::LoadAllowance::Scope load("layout.json");
    for (const std::string& name : names) {
      if (cache->addImage(name) == nullptr) abort();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (cache->getDescription() != "<TextureCache | Number of textures = 1>") abort();
  cache->release();
  return seconds;
}

void BM_TextureCacheSpellingsOfOnePicture(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) {
    state.SkipWithError("no GL context");
    return;
  }
  const int requests = static_cast<int>(state.range(0));
  std::vector<std::string> spelled;
  for (int i = 0; i < requests; ++i) spelled.push_back(spelling(i));
  const std::vector<std::string> same(static_cast<size_t>(requests), spelling(0));
  double spelledTime = 0;
  double sameTime = 0;
  for (auto _ : state) {
    spelledTime += loadAll(spelled);
    sameTime += loadAll(same);
  }
  state.counters["us/request"] = spelledTime * 1e6 / double(state.iterations()) / requests;
  state.counters["x one spelling"] = spelledTime / sameTime;
}

BENCHMARK(BM_TextureCacheSpellingsOfOnePicture)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace texture_cache_spellings_bench
