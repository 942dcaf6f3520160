// Loading a layout of outlined labels as games ship them, then drawing its
// first 600 frames (the system-font dialogues, whose hundreds of large
// textures take seconds a frame on the software rasteriser, their first 10)
// in a running scene on the offscreen context. One case a
// process, for its CPU time and peak under /usr/bin/time -v:
//
//   kite-bench --benchmark_filter='BM_OutlinedLabelsLoad/case:0'
//
// case 0: 100 Texts of "Hello", DejaVu Sans 24 with a 2 px outline (63 were
//         refused while each outlined label built, drew and dropped the
//         plain atlas of its font);
// case 1: a menu screen of 300 Texts in 3 faces and 4 sizes, outlined, half
//         of them shadowed;
// case 2: a 3,000-character Chinese dialogue in WenQuanYi Zen Hei (the
//         TrueType collection) at 24 px, 2 px outline and a shadow, in 100
//         lines of 30 in wrapping boxes;
// case 3: a dialogue of 1,000 distinct Chinese characters in the system
//         font (WenQuanYi Zen Hei by family name, drawn by the system-font
//         rasteriser) at each of 20, 28 and 36 px, 2 px outline and a
//         shadow, 30 characters a wrapping box of two lines;
// case 4: the same with 3,000 distinct characters at 24 px;
// case 5: 3,000 distinct characters at each of 20, 28 and 36 px: past the
//         promise, refused with one line.
// Reported: "loaded" (0 when refused), the load's time and CPU time, the
// frames' time, and the process's peak resident memory after the load, the
// first frame and the last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "editor-support/SceneLoader.h"
#include "platform/GLView.h"
#include "renderer/GLFunctions.h"
#include "../tests/2d/ChineseProse.h"

namespace outlined_labels_load_bench {

using Clock = std::chrono::steady_clock;

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char* const kSystemChinese = "WenQuanYi Zen Hei";

ksbwriter::TreeNode text(const std::string& letters, const std::string& font, int size, int outline, bool shadow,
                         int index, int areaWidth = 0, int areaHeight = 0) {
  if (areaHeight == 0) areaHeight = 4 * size;
  ksbwriter::TextTable table;
  table.text = letters;
  table.fontName = font;
  table.fontSize = size;
  table.outlineEnabled = true;
  table.outlineSize = outline;
  table.outlineColor = flatbuffers::Color(255, 20, 20, 20);
  table.shadowEnabled = shadow;
  table.shadowColor = flatbuffers::Color(160, 0, 0, 0);
  ksbwriter::TreeNode node;
  node.className = "Text";
  node.options.name = "text";
  node.options.position = flatbuffers::Position(static_cast<float>(index % 8 * 60), static_cast<float>(index % 32 * 10));
  if (areaWidth > 0) {
    table.isCustomSize = true;
    table.areaWidth = areaWidth;
    table.areaHeight = areaHeight;
    node.options.size = flatbuffers::SizeData(static_cast<float>(areaWidth), static_cast<float>(areaHeight));
  }
  node.classTable = ksbwriter::textTable(table);
  return node;
}

ksbwriter::TreeNode layout(int which) {
  ksbwriter::TreeNode root;
  root.className = "Node";
  if (which == 0) {
    for (int i = 0; i < 100; ++i) root.children.push_back(text("Hello", kDejaVuSans, 24, 2, false, i));
  } else if (which == 1) {
    const char* const fonts[] = {kDejaVuSans, kDejaVuSansBold, kDejaVuSerif};
    const char* const words[] = {"Start game", "Options", "Level 12", "Score: 12345", "Coins x 250"};
    const int sizes[] = {18, 24, 32, 48};
    const int outlines[] = {1, 2, 2, 3};
    for (int i = 0; i < 300; ++i) {
      root.children.push_back(
          text(words[i % 5], fonts[i % 3], sizes[i / 3 % 4], outlines[i / 3 % 4], i % 2 == 0, i));
    }
  } else if (which == 2) {
    for (int i = 0; i < 100; ++i) {
      root.children.push_back(text(kite_test::chineseProse(30, static_cast<uint32_t>(i + 1)), kZenHei, 24, 2, true, i, 480));
    }
  } else {
    const int distinct = which == 3 ? 1000 : 3000;
    const std::vector<int> sizes = which == 4 ? std::vector<int>{24} : std::vector<int>{20, 28, 36};
    int index = 0;
    for (int size : sizes) {
      for (int first = 0; first < distinct; first += 30) {
        root.children.push_back(text(kite_test::distinctChinese(std::min(30, distinct - first), first),
                                     kSystemChinese, size, 2, true, index++, 16 * size, 3 * size));
      }
    }
  }
  return root;
}

std::string writeFile(const std::string& path, const ksbwriter::TreeNode& root) {
  ksbwriter::Document document;
  document.root = root;
  return ksbwriter::writeFile(document, path) ? path : std::string();
}

// The process's peak resident memory so far, in MB (10^6 bytes).
double peakMb() {
  FILE* status = fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  double kb = 0;
  while (fgets(line, sizeof(line), status) != nullptr) {
    if (sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  }
  fclose(status);
  return kb * 1024 / 1e6;
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The process's CPU time so far, in seconds.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_OutlinedLabelsLoad(benchmark::State& state) {
  if (!kite_bench::openBenchView(480, 320)) return state.SkipWithError("no GL context");
  kite::Director* director = kite::Director::getInstance();
  const std::string file = writeFile("/tmp/kite-bench-outlined-labels.ksb", layout(static_cast<int>(state.range(0))));

  for (auto _ : state) {
    const auto loadStart = Clock::now();
    const double loadCpuStart = cpuSeconds();
    kite::Node* tree = kite::SceneLoader::getInstance()->createNode(file);
    state.counters["load ms"] = seconds(loadStart) * 1e3;
    state.counters["load CPU ms"] = (cpuSeconds() - loadCpuStart) * 1e3;
    state.counters["loaded"] = tree != nullptr ? 1 : 0;
    state.counters["peak MB at load"] = peakMb();
    if (tree == nullptr) continue;
    kite::Scene* scene = kite::Scene::create();
    scene->retain();
    scene->addChild(tree);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    const auto framesStart = Clock::now();
    const int frames = state.range(0) < 3 ? 600 : 10;
    for (int frame = 0; frame < frames; ++frame) {
      // As the director's frame: drawn whole, then the frame's pool drained.
      scene->render(director->getRenderer());
      kite::gl.Finish();
      kite::PoolManager::getInstance()->getCurrentPool()->clear();
      if (frame == 0) state.counters["peak MB at frame 1"] = peakMb();
    }
    state.counters["peak MB at last frame"] = peakMb();
    state.counters["frames"] = frames;
    state.counters["frames ms"] = seconds(framesStart) * 1e3;
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->release();
  }
  director->setOpenGLView(nullptr);
  remove(file.c_str());
}
BENCHMARK(BM_OutlinedLabelsLoad)->ArgName("case")->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace outlined_labels_load_bench
