// kite-async-decodes: what pictures decoded outside a load cost, read at
// once or queued, and what a load beside queued decodes costs. A program,
// not a test: it measures time and memory, one measure a run, in a running
// scene on the game's window (offscreen unless SDL_VIDEODRIVER says).
//
//   kite-async-decodes alone FOLDER     Sprite::create of a 4096² arithmetic
//                                       JPEG of noise (about 50 MB)
//   kite-async-decodes queued FOLDER    the same queued with addImageAsync
//   kite-async-decodes end FOLDER       the same queued with the load limits
//                                       lifted, so that it decodes; the
//                                       director ended once it decodes
//   kite-async-decodes end-webp FOLDER  the same with a 4096² lossy WebP of
//                                       noise (about 18.6 MB)
//   kite-async-decodes end FOLDER KIND  the same with a picture of
//                                       LoopCases.h (END_AFTER_MS sets
//                                       how long after its start)
//   kite-async-decodes empty FOLDER jpeg|webp|KIND
//                                       an empty layout loaded alone, then
//                                       at every frame from the queueing of
//                                       a 4096² picture of noise (its read
//                                       included) to its answer: an arithmetic
//                                       JPEG, chroma subsampled (about 19
//                                       MB; the load limits lifted, as its
//                                       bytes weigh past them), the WebP
//                                       above, or a picture of
//                                       LoopCases.h; with the loader's
//                                       longest CPU stretch between two
//                                       pause points
//   kite-async-decodes frames FOLDER jpeg|webp|KIND
//                                       frames of an empty scene alone, then
//                                       while that picture is queued, read,
//                                       decoded and made a texture, and
//                                       after: the slowest frame of each,
//                                       and the frame its callback came in
//   kite-async-decodes layout FOLDER N  a layout of N 16² sprites and one
//                                       4096² sprite, alone
//   kite-async-decodes beside FOLDER N  16 queued 4096² one-bit PNGs, then
//                                       in the same frame that layout
//
// Prints the times, whether each thing was made, and the peak resident
// memory (10^6 bytes); the engine's lines go to standard output before.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// The JPEG library's header needs FILE and size_t declared first.
#include <jpeglib.h>
#include <webp/encode.h>

#include "../BenchScene.h"
#include "../hostile-loads/CaseFiles.h"
#include "LoopCases.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "base/Scene.h"
#include "editor-support/SceneLoader.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/TextureCache.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The loader's CPU time between two pause points of its turns, the
// longest: what a load waits for at most, however busy the machine.
std::atomic<double> longestStretch{0};
void timeStretch() {
  thread_local double last = -1;
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  const double seconds = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
  if (last >= 0 && seconds - last > longestStretch) longestStretch = seconds - last;
  last = seconds;
}

double peakMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) * 1024 / 1e6;
  }
  return 0;
}

// 4096² RGB noise, arithmetic-coded at quality 100 with no subsampling:
// about 50 MB, whose decode takes seconds; subsampled, about 19 MB.
std::string writeArithmeticJpeg(const std::string& path, bool subsampled = false) {
  constexpr int kSide = 4096;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::exit(2);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // Every component at full size, unless subsampled (the default's 2 × 2).
  if (!subsampled) {
    info.comp_info[0].h_samp_factor = 1;
    info.comp_info[0].v_samp_factor = 1;
  }
  info.arith_code = TRUE;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(size_t(kSide) * 3);
  uint32_t state = 1;
  while (info.next_scanline < info.image_height) {
    for (JSAMPLE& sample : row) {
      state = state * 1103515245u + 12345u;
      sample = JSAMPLE(state >> 24);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
  return path;
}

// 4096² RGB noise as a lossy WebP at quality 100: about 18.6 MB.
std::string writeNoiseWebp(const std::string& path) {
  constexpr int kSide = 4096;
  std::vector<uint8_t> pixels(size_t(kSide) * kSide * 3);
  uint32_t state = 1;
  for (uint8_t& sample : pixels) {
    state = state * 1103515245u + 12345u;
    sample = uint8_t(state >> 24);
  }
  uint8_t* output = nullptr;
  const size_t size = WebPEncodeRGB(pixels.data(), kSide, kSide, kSide * 3, 100, &output);
  if (size == 0) std::exit(2);
  hostile_loads::write(path, std::string(reinterpret_cast<const char*>(output), size));
  WebPFree(output);
  return path;
}

double fileMb(const std::string& path) {
  std::ifstream sized(path, std::ios::binary | std::ios::ate);
  return double(sized.tellg()) / 1e6;
}

// N sprites of a 16² picture and one of a 4096² picture.
std::string writeLayout(const std::string& folder, int sprites) {
  const std::string picture = hostile_loads::writePng(folder + "/s.png", 16, 16);
  ksbwriter::TreeNode root = hostile_loads::node("Node", "root");
  root.children.push_back(hostile_loads::sprite(hostile_loads::writePng(folder + "/big.png", 4096, 4096), 4096));
  for (int i = 0; i < sprites; ++i) root.children.push_back(hostile_loads::sprite(picture, 16));
  return hostile_loads::writeKsb(folder + "/layout.ksb", root);
}

kite::Scene* startScene() { return bench_scene::start("kite-async-decodes"); }

// Frames until `done` or 120 s, then `extra` more.
template <class Done>
void frames(Done done, int extra) {
  const Clock::time_point start = Clock::now();
  while (!done() && secondsSince(start) < 120) kite::Director::getInstance()->mainLoop();
  for (int i = 0; i < extra; ++i) kite::Director::getInstance()->mainLoop();
}

// Queues `paths`; each picture that arrives is shown by a sprite.
void queue(kite::Node* shelf, const std::vector<std::string>& paths, int* answered, int* made) {
  for (const std::string& path : paths) {
    kite::Director::getInstance()->getTextureCache()->addImageAsync(path, [=](kite::Texture2D* texture) {
      ++*answered;
      if (texture == nullptr) return;
      ++*made;
      shelf->addChild(kite::Sprite::createWithTexture(texture));
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: kite-async-decodes alone|queued|end|end-webp|empty|frames|layout|beside FOLDER "
                 "[SPRITES|jpeg|webp|KIND]\n");
    return 2;
  }
  const std::string mode = argv[1], folder = argv[2];
  const int sprites = argc > 3 ? std::atoi(argv[3]) : 0;
  kite::Scene* scene = startScene();
  kite::Node* shelf = kite::Node::create();
  scene->addChild(shelf);
  int answered = 0, made = 0;

  if (mode == "alone" || mode == "queued" || mode == "end" || mode == "end-webp") {
    const std::string kind = mode == "end" && argc > 3 ? argv[3] : "jpeg";
    const std::string jpeg = mode == "end-webp" ? writeNoiseWebp(folder + "/noise.webp")
                             : kind == "jpeg"   ? writeArithmeticJpeg(folder + "/noise.jpg")
                                                : async_decodes::writeLoopCase(kind, folder);
    if (jpeg.empty()) return 2;
    std::printf("file: %.1f MB\n", fileMb(jpeg));
    if (mode == "end" || mode == "end-webp") hostile_loads::liftLoadLimits();
    const Clock::time_point start = Clock::now();
    if (mode == "alone") {
      kite::Sprite* sprite = kite::Sprite::create(jpeg);
      std::printf("alone: %s in %.2f s\n", sprite != nullptr ? "made" : "refused", secondsSince(start));
    } else if (mode == "queued") {
      queue(shelf, {jpeg}, &answered, &made);
      frames([&] { return answered == 1; }, 0);
      std::printf("queued: %s in %.2f s\n", made == 1 ? "made" : "refused", secondsSince(start));
    } else {
      kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
      queue(shelf, {jpeg}, &answered, &made);
      while (cache->getDecodedPixelCount() == 0 && secondsSince(start) < 60) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // Well into the decode: 0.5 s, or the milliseconds END_AFTER_MS gives
      // for a shorter one.
      const char* after = std::getenv("END_AFTER_MS");
      std::this_thread::sleep_for(std::chrono::milliseconds(after != nullptr ? std::atoi(after) : 500));
      const Clock::time_point ending = Clock::now();
      kite::Director::getInstance()->end();
      kite::Director::getInstance()->mainLoop();
      std::printf("end: the director ended in %.3f s, %d answered\n", secondsSince(ending), answered);
    }
  } else if (mode == "empty") {
    const std::string kind = argc > 3 ? argv[3] : "jpeg";
    const std::string picture = kind == "webp"   ? writeNoiseWebp(folder + "/noise.webp")
                                : kind == "jpeg" ? writeArithmeticJpeg(folder + "/noise.jpg", true)
                                                 : async_decodes::writeLoopCase(kind, folder);
    if (picture.empty()) return 2;
    std::printf("file: %.1f MB\n", fileMb(picture));
    // The arithmetic-coded JPEG weighs past the bytes-read budget: lifted,
    // so that it decodes beside the load.
    if (kind == "jpeg") hostile_loads::liftLoadLimits();
    const std::string layout = hostile_loads::writeKsb(folder + "/empty.ksb", hostile_loads::node("Node", "root"));
    kite::SceneLoader* loader = kite::SceneLoader::getInstance();
    // Alone: the first load reads what every load after it finds cached.
    for (int i = 0; i < 2; ++i) loader->createNode(layout);
    Clock::time_point start = Clock::now();
    const bool aloneMade = loader->createNode(layout) != nullptr;
    const double alone = secondsSince(start);
    kite::LoadAllowance::BackgroundTurn::setPausePointHook(timeStretch);
    start = Clock::now();
    queue(shelf, {picture}, &answered, &made);
    // Once every frame from the queueing until the decode answers, the
    // file's read included: the slowest is what a load may wait for at the
    // worst moment.
    int loads = 0;
    double slowest = 0;
    while (answered == 0 && secondsSince(start) < 120) {
      kite::Director::getInstance()->mainLoop();
      const Clock::time_point loadStart = Clock::now();
      if (loader->createNode(layout) == nullptr) std::printf("a load beside the decode was refused\n");
      slowest = std::max(slowest, secondsSince(loadStart));
      ++loads;
    }
    std::printf("empty layout: alone %s in %.1f ms; the slowest of %d beside the decode, one a frame: %.1f ms "
                "(%+.1f ms)\n",
                aloneMade ? "made" : "refused", alone * 1e3, loads, slowest * 1e3, (slowest - alone) * 1e3);
    std::printf("decode: %s in %.2f s, %d frames drawn while it was read and decoded; the loader's longest CPU "
                "stretch between two pause points %.1f ms\n",
                made == 1 ? "made" : "refused", secondsSince(start), loads, longestStretch * 1e3);
  } else if (mode == "frames") {
    const std::string kind = argc > 3 ? argv[3] : "jpeg";
    const std::string picture = kind == "webp"   ? writeNoiseWebp(folder + "/noise.webp")
                                : kind == "jpeg" ? writeArithmeticJpeg(folder + "/noise.jpg", true)
                                                 : async_decodes::writeLoopCase(kind, folder);
    if (picture.empty()) return 2;
    std::printf("file: %.1f MB\n", fileMb(picture));
    if (kind == "jpeg") hostile_loads::liftLoadLimits();
    kite::Director* director = kite::Director::getInstance();
    const auto timedFrame = [director] {
      const Clock::time_point frameStart = Clock::now();
      director->mainLoop();
      return secondsSince(frameStart);
    };
    double slowestAlone = 0;
    for (int i = 0; i < 120; ++i) slowestAlone = std::max(slowestAlone, timedFrame());
    const Clock::time_point start = Clock::now();
    queue(shelf, {picture}, &answered, &made);
    int framesBeside = 0;
    double slowestBeside = 0, arrival = 0;
    while (answered == 0 && secondsSince(start) < 120) {
      const double frame = timedFrame();
      slowestBeside = std::max(slowestBeside, frame);
      if (answered != 0) arrival = frame;
      ++framesBeside;
    }
    double slowestAfter = 0;
    for (int i = 0; i < 120; ++i) slowestAfter = std::max(slowestAfter, timedFrame());
    std::printf("frames: the slowest alone %.1f ms; of %d while queued %.1f ms (%+.1f ms), the callback's %.1f ms; "
                "the slowest of 120 after %.1f ms\n",
                slowestAlone * 1e3, framesBeside, slowestBeside * 1e3, (slowestBeside - slowestAlone) * 1e3,
                arrival * 1e3, slowestAfter * 1e3);
    std::printf("queued: %s in %.2f s\n", made == 1 ? "made" : "refused", secondsSince(start));
  } else if (mode == "layout" || mode == "beside") {
    const std::string layout = writeLayout(folder, sprites);
    std::vector<std::string> pictures;
    for (int i = 0; i < 16; ++i) {
      pictures.push_back(hostile_loads::writeOneBitPng(folder + "/p" + std::to_string(i) + ".png", 4096, 4096));
    }
    const Clock::time_point start = Clock::now();
    if (mode == "beside") queue(shelf, pictures, &answered, &made);
    kite::Node* loaded = kite::SceneLoader::getInstance()->createNode(layout);
    if (loaded != nullptr) scene->addChild(loaded);
    std::printf("layout: %s in %.2f s, peak %.0f MB\n", loaded != nullptr ? "made" : "refused", secondsSince(start),
                peakMb());
    frames([&] { return mode == "layout" || answered == 16; }, 600);
    if (mode == "beside") std::printf("queued: %d of 16 made, %d answered\n", made, answered);
  } else {
    return 2;
  }
  std::printf("peak: %.0f MB\n", peakMb());
  std::fflush(stdout);
  std::_Exit(0);
}
