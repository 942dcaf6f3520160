// One .ksb of R Particle nodes naming one particle list whose picture is
// embedded (base64 of a zlib stream of a PNG), against the same layout
// naming a list without a picture, timed in the same round; the picture's
// texture is dropped between rounds, so every load decodes and uploads it.
// The list is read and its picture decoded once per load: the time per
// reference stays flat as R grows, and with a small picture the ratio stays
// near 1. Before, every reference read the list and decoded its picture
// again without drawing its pixels (256 references to a 31 KB list holding a
// 4096 x 4096 picture took over a minute).
// Needs an offscreen GL context (SDL_VIDEODRIVER=offscreen).
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BuildTiming.h"
#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "base/Director.h"
#include "base/Value.h"
#include "base/base64.h"
#include "editor-support/SceneLoader.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"

namespace particle_list_bench {

// A side x side PNG: one colour with a lighter square in the middle.
std::vector<unsigned char> picture(int side) {
  std::vector<unsigned char> pixels(size_t(side) * size_t(side) * 4, 0);
  for (int y = side / 4; y < side * 3 / 4; ++y) {
    for (int x = side / 4; x < side * 3 / 4; ++x) pixels[(size_t(y) * size_t(side) + size_t(x)) * 4 + 3] = 255;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(side);
  image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0) abort();
  std::vector<unsigned char> png(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr) == 0) abort();
  png.resize(size);
  return png;
}

// Bytes through zlib, then base64.
std::string embedded(const std::vector<unsigned char>& bytes) {
  uLongf packedLength = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<unsigned char> packed(packedLength);
  if (compress2(packed.data(), &packedLength, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK) abort();
  char* text = nullptr;
  kite::base64Encode(packed.data(), static_cast<unsigned>(packedLength), &text);
  std::string result = text != nullptr ? text : "";
  free(text);
  return result;
}

std::string writeList(const std::string& path, int side) {
  kite::ValueMap list;
  list["maxParticles"] = 50;
  list["particleLifespan"] = 1.0f;
  list["emitterType"] = 0;
  if (side > 0) {
    list["textureFileName"] = "spark.png";  // not a file: the picture is in the list
    list["textureImageData"] = embedded(picture(side));
  }
  return kite::FileUtils::getInstance()->writeToFile(list, path) ? path : std::string();
}

std::string writeLayout(const std::string& path, const std::string& list, int references) {
  ksbwriter::Document layout;
  ksbwriter::TreeNode root;
  root.className = "Node";
  layout.root = root;
  ksbwriter::TreeNode particles;
  particles.className = "Particle";
  particles.options.name = "fx";
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{list, "", 0};
  particles.classTable = ksbwriter::particleTable(table);
  layout.root->children.assign(static_cast<size_t>(references), particles);
  return ksbwriter::writeFile(layout, path) ? path : std::string();
}

void BM_ParticleListReferences(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) {
    state.SkipWithError("no GL context");
    return;
  }
  const int side = static_cast<int>(state.range(0));
  const int references = static_cast<int>(state.range(1));
  char pattern[] = "/tmp/kite-bench-particles-XXXXXX";
  const char* made = mkdtemp(pattern);
  const std::string folder = made != nullptr ? std::string(made) + "/" : std::string();
  const std::string withPicture = writeList(folder + "fx.plist", side);
  const std::string plain = writeList(folder + "plain.plist", 0);
  const std::string top = writeLayout(folder + "fx.ksb", withPicture, references);
  const std::string flat = writeLayout(folder + "plain.ksb", plain, references);
  if (made == nullptr || withPicture.empty() || plain.empty() || top.empty() || flat.empty()) {
    state.SkipWithError("cannot write the files");
    return;
  }
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  kite_bench::BuildTiming pictureLoads;
  kite_bench::BuildTiming plainLoads;
  for (auto _ : state) {
    state.PauseTiming();
    for (const std::string& key : cache->getTextureKeys()) cache->removeTextureForKey(key);
    plainLoads.add(kite_bench::measureBuild([&] { return loader->createNode(flat); }, references));
    state.ResumeTiming();
    pictureLoads.add(kite_bench::measureBuild([&] { return loader->createNode(top); }, references));
  }
  for (const std::string& key : cache->getTextureKeys()) cache->removeTextureForKey(key);
  state.counters["ms/load"] = pictureLoads.seconds * 1e3 / double(state.iterations());
  state.counters["us/reference"] = pictureLoads.seconds * 1e6 / double(state.iterations()) / references;
  state.counters["x without picture"] = pictureLoads.seconds / plainLoads.seconds;
  state.counters["list KB"] = double(kite::FileUtils::getInstance()->getFileSize(withPicture)) / 1024.0;
  for (const std::string& path : {withPicture, plain, top, flat}) remove(path.c_str());
  rmdir(made);
}

BENCHMARK(BM_ParticleListReferences)
    ->ArgsProduct({{64}, {256, 1024, 4096}})
    ->ArgNames({"side", "references"})
    ->Unit(benchmark::kMillisecond);
// The user's case: a 4096 x 4096 picture, one load.
BENCHMARK(BM_ParticleListReferences)
    ->Args({4096, 256})
    ->ArgNames({"side", "references"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace particle_list_bench
