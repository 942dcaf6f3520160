// Pictures that a loaded file makes the engine load later, when its
// timeline plays: each texture key frame names a one-bit 4096 x 4096 PNG of
// 2 KB. Three cases, each run on its own under `/usr/bin/time -v` for the
// peak memory (--benchmark_filter):
//   SixtyFourSprites: 64 sprites of one .ksb, each with a key frame naming
//     a picture of its own; the layout and its timeline are loaded and two
//     frames played.
//   SixteenFramesFromFile: one sprite whose 16 key frames each name a new
//     picture, loaded from a .ksb and played for 600 frames.
//   SixteenFramesBuiltInCode: the same timeline made in code, outside any
//     load, played for 600 frames: only the texture cache bounds it.
// Reports the seconds taken and the textures the cache holds at the end.
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/timeline/ActionTimeline.h"
#include "editor-support/timeline/Frame.h"
#include "editor-support/timeline/Timeline.h"
#include "renderer/TextureCache.h"

namespace texture_picture_load_bench {

constexpr int kSide = 4096;
constexpr int kPlayedFrames = 600;

std::string folder() {
  static const std::string made = [] {
    char path[] = "/tmp/kite-picture-bench-XXXXXX";
    return std::string(mkdtemp(path)) + "/";
  }();
  return made;
}

// A one-bit grey PNG, one dot set at `seed` so no two are alike.
std::string picture(int seed) {
  const std::string path = folder() + "picture-" + std::to_string(seed) + ".png";
  FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, kSide, kSide, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(kSide / 8, 0);
  for (int y = 0; y < kSide; ++y) {
    row[size_t(seed) % row.size()] = y == seed ? 0x80 : 0;
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return path;
}

// Sprites tagged 1.., each timeline's frames naming the pictures given.
std::string layout(const std::string& name, const std::vector<std::vector<std::string>>& timelines) {
  ksbwriter::Document document;
  ksbwriter::TreeNode root;
  root.options.name = "root";
  ksbwriter::Action action;
  action.duration = kPlayedFrames;
  action.speed = 1.0f;
  int tag = 1;
  for (const auto& pictures : timelines) {
    ksbwriter::TreeNode sprite;
    sprite.className = "Sprite";
    sprite.options.actionTag = tag;
    sprite.classTable = ksbwriter::spriteTable(ksbwriter::SpriteTable());
    root.children.push_back(sprite);
    ksbwriter::Timeline timeline{"FileData", tag++, {}};
    int index = 0;
    for (const std::string& path : pictures) {
      timeline.frames.push_back(ksbwriter::KeyFrame{index, false, ksbwriter::Resource{path, "", 0}, {}});
      index += kPlayedFrames / static_cast<int>(pictures.size());
    }
    action.timelines.push_back(timeline);
  }
  document.root = root;
  document.action = action;
  const std::string path = folder() + name;
  ksbwriter::writeFile(document, path);
  return path;
}

// Loads the layout and its timeline, then plays `frames` frames.
void loadAndPlay(const std::string& file, int frames) {
  kite::Node* node = kite::SceneLoader::getInstance()->createNode(file);
  editor::timeline::ActionTimeline* action = kite::SceneLoader::getInstance()->createTimeline(file);
  std::printf("%s: layout %s, timeline %s\n", file.c_str(), node != nullptr ? "loaded" : "refused",
              action != nullptr ? "loaded" : "refused");
  if (node == nullptr || action == nullptr) return;
  node->retain();
  node->runAction(action);
  action->gotoFrameAndPlay(0, true);
  for (int frame = 0; frame < frames; ++frame) {
    action->step(1.0f / 60.0f);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
  }
  node->stopAllActions();
  node->release();
}

void report(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
  state.counters["seconds"] = seconds;
  state.counters["textures"] = static_cast<double>(cache->getTextureKeys().size());
  cache->removeAllTextures();
}

void BM_TexturePictures_SixtyFourSprites(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  std::vector<std::vector<std::string>> timelines;
  for (int i = 0; i < 64; ++i) timelines.push_back({picture(i)});
  const std::string file = layout("sixty-four.ksb", timelines);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    loadAndPlay(file, 2);
    report(state, start);
  }
}
BENCHMARK(BM_TexturePictures_SixtyFourSprites)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TexturePictures_SixteenFramesFromFile(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  std::vector<std::string> pictures;
  for (int i = 0; i < 16; ++i) pictures.push_back(picture(100 + i));
  const std::string file = layout("sixteen.ksb", {pictures});
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    loadAndPlay(file, kPlayedFrames);
    report(state, start);
  }
}
BENCHMARK(BM_TexturePictures_SixteenFramesFromFile)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TexturePictures_SixteenFramesBuiltInCode(benchmark::State& state) {
  if (!kite_bench::haveGLContextWithGPUInfo()) return state.SkipWithError("no GL context");
  std::vector<std::string> pictures;
  for (int i = 0; i < 16; ++i) pictures.push_back(picture(200 + i));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    kite::Sprite* sprite = kite::Sprite::create();
    sprite->retain();
    auto* timeline = editor::timeline::Timeline::create();
    timeline->retain();
    for (int i = 0; i < 16; ++i) {
      auto* frame = editor::timeline::TextureFrame::create();
      frame->setTextureName(pictures[size_t(i)]);
      frame->setFrameIndex(i * kPlayedFrames / 16);
      timeline->addFrame(frame);
    }
    timeline->setNode(sprite);
    for (int frame = 0; frame < kPlayedFrames; ++frame) {
      timeline->stepToFrame(frame);
      kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    timeline->release();
    sprite->release();
    report(state, start);
  }
}
BENCHMARK(BM_TexturePictures_SixteenFramesBuiltInCode)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace texture_picture_load_bench
