// bunnymark: N bouncing 32 × 32 sprites, a fully fixed scene whose figures can
// be compared with any other program that draws the same one.
//
//   bunnymark N F [plain|batch|raw] [W H [FRAME]]
//
// plain: N sprites under the scene; batch: under one sprite batch node; raw:
// the same simulation drawn by a hand-written loop straight on GL. After 60
// warm-up frames, F frames are timed from the start of the update to the end
// of glFinish after the swap. Standard output gets the frame figures; standard
// error the engine's own CPU time per frame (update, visit and render
// submission, without the time inside GL calls) and the checksum of the final
// positions, equal for every mode. With FRAME, the last frame is read back
// and written there as a binary PPM, so the modes' pictures can be compared.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchView.h"
#include "BunnySimulation.h"
#include "EngineBunnyScene.h"
#include "GLCallTimer.h"
#include "RawBunnyRenderer.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/GLFunctions.h"

namespace bunnymark {

enum class Mode { PLAIN, BATCH, RAW };

struct Options {
  int count = 0;
  int frames = 0;
  Mode mode = Mode::PLAIN;
  int width = 1024;
  int height = 768;
  // Where the last frame goes; none when empty.
  const char* framePath = "";
};

constexpr int kWarmUpFrames = 60;

bool parsePositive(const char* text, int* value) {
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || parsed <= 0 || parsed > 1000000000L) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool parseOptions(int argc, char** argv, Options* options) {
  if (argc != 3 && argc != 4 && argc != 6 && argc != 7) return false;
  if (!parsePositive(argv[1], &options->count) || !parsePositive(argv[2], &options->frames)) return false;
  if (argc >= 4) {
    if (std::strcmp(argv[3], "plain") == 0) {
      options->mode = Mode::PLAIN;
    } else if (std::strcmp(argv[3], "batch") == 0) {
      options->mode = Mode::BATCH;
    } else if (std::strcmp(argv[3], "raw") == 0) {
      options->mode = Mode::RAW;
    } else {
      return false;
    }
  }
  if (argc >= 6 && (!parsePositive(argv[4], &options->width) || !parsePositive(argv[5], &options->height))) {
    return false;
  }
  if (argc == 7) options->framePath = argv[6];
  // The box must hold a bunny.
  return options->width >= BunnySimulation::kBunnySize && options->height >= BunnySimulation::kBunnySize;
}

double milliseconds(BenchView::Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

struct FrameTimes {
  std::vector<double> frameMs;
  // Engine (or hand-written loop) time without GL calls, per frame.
  std::vector<double> cpuMs;
};

void report(const Options& options, FrameTimes times, double checksum) {
  double frameSum = 0;
  for (double ms : times.frameMs) frameSum += ms;
  double cpuSum = 0;
  for (double ms : times.cpuMs) cpuSum += ms;
  const double mean = frameSum / static_cast<double>(times.frameMs.size());
  const double cpuMean = cpuSum / static_cast<double>(times.cpuMs.size());
  std::vector<double>& sorted = times.frameMs;
  std::sort(sorted.begin(), sorted.end());
  const size_t middle = sorted.size() / 2;
  const double median = sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  std::printf("N=%d frames=%d mean_ms=%.3f median_ms=%.3f fps=%.1f\n", options.count, options.frames, mean, median,
              1000.0 / mean);
  std::fflush(stdout);
  std::fprintf(stderr, "cpu_ms=%.3f cpu_ns_per_sprite=%.1f\n", cpuMean, cpuMean * 1e6 / options.count);
  std::fprintf(stderr, "checksum=%.6f\n", checksum);
}

// The RGBA rows GL read (bottom first) as a binary PPM, top row first.
bool writeFrame(const char* path, const std::vector<uint8_t>& rgba, int width, int height) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* in = &rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
    for (int x = 0; x < width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], &in[x * 4], 3);
    std::fwrite(row.data(), 1, row.size(), file);
  }
  return std::fclose(file) == 0;
}

int run(const Options& options) {
  BenchView* view = BenchView::create(options.width, options.height);
  if (!view) {
    std::fprintf(stderr, "bunnymark: no GL window\n");
    return 1;
  }
  view->retain();

  BunnySimulation simulation(options.count, options.width, options.height);
  kite::Director* director = nullptr;
  EngineBunnyScene scene;
  RawBunnyRenderer raw;
  bool ready = false;
  if (options.mode == Mode::RAW) {
    ready = raw.init(options.width, options.height, options.count);
  } else {
    director = kite::Director::getInstance();
    director->setOpenGLView(view);
    ready = scene.init(director, options.width, options.height, options.count, options.mode == Mode::BATCH);
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();

  FrameTimes times;
  times.frameMs.reserve(static_cast<size_t>(options.frames));
  times.cpuMs.reserve(static_cast<size_t>(options.frames));
  const int total = kWarmUpFrames + options.frames;
  std::vector<uint8_t> lastFrame;
  for (int frame = 0; ready && frame < total; ++frame) {
    if (!view->pollWindow()) ready = false;
    if (!ready) break;
    if (frame == total - 1 && options.framePath[0] != '\0') view->readBackNextFrame(&lastFrame);
    const BenchView::Clock::time_point start = BenchView::Clock::now();
    const int64_t driverBefore = GLCallTimer::driverNanoseconds();
    simulation.step();
    if (options.mode == Mode::RAW) {
      raw.draw(simulation.bunnies());
      view->swapBuffers();
    } else {
      scene.place(simulation.bunnies());
      director->mainLoop();
    }
    kite::gl.Finish();
    const BenchView::Clock::time_point end = BenchView::Clock::now();
    if (frame < kWarmUpFrames) continue;
    times.frameMs.push_back(milliseconds(end - start));
    const double driverMs = static_cast<double>(view->driverNanosecondsAtSwap() - driverBefore) / 1e6;
    times.cpuMs.push_back(milliseconds(view->lastSwapStart() - start) - driverMs);
  }

  bool frameWritten = true;
  if (ready && options.framePath[0] != '\0') {
    frameWritten = !lastFrame.empty() && writeFrame(options.framePath, lastFrame, options.width, options.height);
    if (!frameWritten) std::fprintf(stderr, "bunnymark: cannot write the last frame to %s\n", options.framePath);
  }
  if (!ready) {
    std::fprintf(stderr, "bunnymark: stopped before the last frame\n");
  } else if (frameWritten) {
    report(options, times, simulation.checksum());
  }
  if (director != nullptr) {
    // The purge ends the view, which gives up the director's reference.
    director->end();
    director->mainLoop();
    view->release();
  } else {
    // Ending gives up the reference taken above.
    view->end();
  }
  return ready && frameWritten ? 0 : 1;
}

}  // namespace bunnymark

int main(int argc, char** argv) {
  bunnymark::Options options;
  if (!bunnymark::parseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: bunnymark N F [plain|batch|raw] [W H [FRAME]]\n");
    return 2;
  }
  return bunnymark::run(options);
}
