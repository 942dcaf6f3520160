// A load in a process that has run long, against the same load in a fresh
// one: 10,000 loads of six kinds (sprite layouts, sprite sheets, particle
// lists, tile maps, text layouts, armature layouts, each of its own files),
// then the caches purged as a game does between levels. The heap is then
// left with tens of thousands of free chunks; every load measures the heap
// (LoadAllowance::heapInUse), so a meter that walks them made each load
// pay for the process's history.
//
// BM_LoadAfterPurge/<layout>/<churned>: layout 0 is one sprite, 1 a small
// mixed layout (sprites, a text, a particle list); churned 0 runs before the
// 10,000 loads, 1 after them and the purge. "free chunks" is glibc's count
// after the purge; "meter us" the cost of one reading of the heap; "meter
// MB" its count beside glibc's figures and RssAnon. Target: every churned
// load within 10 % (+1 ms) of its fresh time, the reading as dear after as
// fresh.
// Release, 30,700 free chunks after the purge: the one-sprite layout took
// 6.86 ms after the churn against 0.042 ms fresh with a meter that walked
// the heap (1.76 ms a reading), 0.048 ms against 0.034 ms with a count kept
// in allocation entries of the engine's own (0.015 us a reading). The
// kernel's count of resident anonymous pages: 2.1 us a reading fresh,
// 2.1-3.4 us after, on a machine where a system call costs 1.7 us; its
// count is RssAnon's to the page. The mixed layout stays at 14-16 ms after
// the churn either way (1.3-1.5 ms fresh): that is not the meter.
//
// Nor is it a cache walked per load: the engine's and FreeType's own work
// for that load is the same fresh and after (about 0.55 ms and 0.44 ms in a
// profile of each). What differs is the memory each load takes anew: the
// mixed layout's text reads its font (750 kB), walks its tables and fills
// an atlas page, about 1.3 MB it lets go at the end. In a fresh heap those
// blocks sit below blocks still in use and are reused by the next load; in
// the churned heap the blocks that stay fill its holes, so the load's big
// ones lie at the top, and glibc's defaults give the top back to the
// system when they are freed: every later load faults the same pages in
// again ("faults/load", 0.3 fresh against 325 after; each fault costs tens
// of microseconds here). A game keeps what it frees from its start on
// (HeapRetention, applied by Application::run); a process of its own, as
// this one is, must ask for it as the game does, or it measures a heap no
// game runs with. Release, heap kept: one sprite 0.035 ms fresh, 0.047 ms
// after; mixed 1.27 ms fresh, 1.38 ms after (0.7 and 0.6 faults a load).
// With glibc's defaults the churned figure hangs on where the blocks that
// stay happen to lie: 6-16 ms in three runs, 1.4 ms in a fourth.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ArmatureWriter.h"
#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "SampleExport.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXTiledMap.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/LoadAllowance.h"
#include "editor-support/SceneLoader.h"
#include "platform/FileUtils.h"
#include "platform/linux/HeapRetention.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"

namespace load_after_purge_bench {

namespace aw = armaturewriter;

constexpr int kChurnLoads = 10000;
constexpr int kKinds = 6;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string folder() {
  static const std::string path = [] {
    char pattern[] = "/tmp/kite-bench-purge-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
  }();
  return path;
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string writePicture(const std::string& name, int side, unsigned char shade) {
  const std::string path = folder() + name;
  std::vector<unsigned char> pixels(size_t(side) * side * 4, shade);
  auto* image = new kite::Image();
  const bool saved =
      image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), side, side, 8, false) &&
      image->saveToFile(path, false);
  image->release();
  return saved ? path : std::string();
}

using ksbwriter::classNode;

ksbwriter::TreeNode sprite(const std::string& picture, float x) {
  ksbwriter::SpriteTable table;
  table.fileNameData = ksbwriter::Resource{picture, "", 0};
  ksbwriter::TreeNode node = classNode("Sprite", ksbwriter::spriteTable(table));
  node.options.position = flatbuffers::Position(x, 20);
  return node;
}

ksbwriter::TreeNode text(const std::string& words, int size) {
  ksbwriter::TextTable table;
  table.fontName = std::string(kFont);
  table.fontSize = size;
  table.text = words;
  return classNode("Text", ksbwriter::textTable(table));
}

ksbwriter::TreeNode particles(const std::string& list) {
  ksbwriter::ParticleTable table;
  table.fileNameData = ksbwriter::Resource{list, "", 0};
  return classNode("Particle", ksbwriter::particleTable(table));
}

std::string writeLayout(const std::string& name, std::vector<ksbwriter::TreeNode> children) {
  ksbwriter::Document document;
  document.root = classNode("Node", {});
  document.root->children = std::move(children);
  const std::string path = folder() + name;
  return ksbwriter::writeFile(document, path) ? path : std::string();
}

kite::ValueMap frame(int side) {
  const std::string size = "{" + std::to_string(side) + "," + std::to_string(side) + "}";
  kite::ValueMap made;
  made["frame"] = "{{0,0}," + size + "}";
  made["offset"] = "{0,0}";
  made["rotated"] = false;
  made["sourceColorRect"] = "{{0,0}," + size + "}";
  made["sourceSize"] = size;
  return made;
}

std::string writeSheet(const std::string& name, const std::vector<std::string>& frameNames) {
  writePicture(name + ".png", 8, 90);
  kite::ValueMap frames;
  for (const std::string& frameName : frameNames) frames[frameName] = frame(4);
  kite::ValueMap metadata;
  metadata["format"] = 2;
  metadata["textureFileName"] = name + ".png";
  metadata["size"] = "{8,8}";
  kite::ValueMap sheet;
  sheet["frames"] = frames;
  sheet["metadata"] = metadata;
  const std::string path = folder() + name + ".plist";
  return kite::FileUtils::getInstance()->writeToFile(sheet, path) ? path : std::string();
}

std::string writeParticleList(const std::string& name) {
  kite::ValueMap list;
  list["maxParticles"] = 50;
  list["duration"] = -1.0f;
  list["particleLifespan"] = 1.0f;
  list["emitterType"] = 0;
  list["speed"] = 40.0f;
  list["textureFileName"] = writePicture(name + ".png", 8, 200);
  const std::string path = folder() + name + ".plist";
  return kite::FileUtils::getInstance()->writeToFile(list, path) ? path : std::string();
}

std::string writeMap(const std::string& name) {
  writePicture(name + ".png", 32, 60);
  const std::string map =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
      "renderorder=\"right-down\" width=\"4\" height=\"4\" tilewidth=\"16\" tileheight=\"16\">\n"
      " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"2\">\n"
      "  <image source=\"" + name + ".png\" width=\"32\" height=\"32\"/>\n </tileset>\n"
      " <layer id=\"1\" name=\"ground\" width=\"4\" height=\"4\">\n  <data encoding=\"csv\">\n"
      "1,2,3,4,4,3,2,1,1,2,3,4,4,3,2,1\n</data>\n </layer>\n</map>\n";
  const std::string path = folder() + name + ".tmx";
  return writeText(path, map) ? path : std::string();
}

std::string writeArmatureLayout(const std::string& name) {
  if (writeSheet(name, {name + "body.png"}).empty()) return {};
  std::string json, error;
  if (!aw::ArmatureWriter::writeJson(aw::oneBoneExport(name, name + "body.png"), &json, &error)) return {};
  if (!writeText(folder() + name + ".ExportJson", json)) return {};
  ksbwriter::ArmatureNodeTable table;
  table.path = folder() + name + ".ExportJson";
  return writeLayout(name + ".ksb", {classNode("ArmatureNode", ksbwriter::armatureNodeTable(table))});
}

// One load of the given kind over files of its own; false when refused.
bool loadOfKind(int kind, int index) {
  const std::string name = "k" + std::to_string(kind) + "_" + std::to_string(index);
  bool loaded = false;
  switch (kind) {
    case 0:
      loaded = kite::SceneLoader::getInstance()->createNode(
                   writeLayout(name + ".ksb", {sprite(writePicture(name + ".png", 8, 30), 0)})) != nullptr;
      break;
    case 1: {
      const std::string sheet = writeSheet(name, {name + "a.png", name + "b.png", name + "c.png"});
      kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
      loaded = kite::SpriteFrameCache::getInstance()->getSpriteFrameByName(name + "b.png") != nullptr;
      break;
    }
    case 2:
      loaded = kite::ParticleSystemQuad::create(writeParticleList(name)) != nullptr;
      break;
    case 3:
      loaded = kite::TMXTiledMap::create(writeMap(name)) != nullptr;
      break;
    case 4:
      loaded = kite::SceneLoader::getInstance()->createNode(
                   writeLayout(name + ".ksb", {text("Level " + name, 12 + index % 6)})) != nullptr;
      break;
    default:
      loaded = kite::SceneLoader::getInstance()->createNode(writeArmatureLayout(name)) != nullptr;
      break;
  }
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return loaded;
}

// Runs the 10,000 loads once per process, then purges the caches; answers
// how many were refused.
int churnOnce() {
  static const int refused = [] {
    int count = 0;
    for (int i = 0; i < kChurnLoads; ++i) count += loadOfKind(i % kKinds, i / kKinds) ? 0 : 1;
    kite::Director::getInstance()->getTextureCache()->removeAllTextures();
    kite::SpriteFrameCache::destroyInstance();
    kite::FileUtils::getInstance()->purgeCachedEntries();
    return count;
  }();
  return refused;
}

const std::string& layoutFile(int layout) {
  static const std::string oneSprite = writeLayout("one.ksb", {sprite(writePicture("one.png", 8, 120), 0)});
  static const std::string mixed = [] {
    std::vector<ksbwriter::TreeNode> children;
    for (int i = 0; i < 6; ++i) children.push_back(sprite(writePicture("m" + std::to_string(i) + ".png", 16, 80), 20.0f * i));
    children.push_back(text("Score 12345", 18));
    children.push_back(particles(writeParticleList("mixed_sparks")));
    return writeLayout("mixed.ksb", std::move(children));
  }();
  return layout == 0 ? oneSprite : mixed;
}

// Minor page faults of the process so far: memory taken anew from the system.
long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// RssAnon from /proc/self/status, in bytes.
uint64_t rssAnon() {
  std::ifstream status("/proc/self/status");
  std::string key;
  uint64_t kib = 0;
  while (status >> key) {
    if (key == "RssAnon:" && status >> kib) return kib << 10;
  }
  return 0;
}

void BM_LoadAfterPurge(benchmark::State& state) {
  // As a game's start does, before anything is allocated: a heap with
  // glibc's defaults is no game's heap. KITE_BENCH_GLIBC_HEAP=1 measures
  // that one instead.
  const char* defaults = getenv("KITE_BENCH_GLIBC_HEAP");
  if (defaults == nullptr || defaults[0] != '1') kite::HeapRetention::keepFreedMemory();
  if (!kite_bench::openBenchView(480, 320)) return state.SkipWithError("no GL context");
  const std::string& file = layoutFile(static_cast<int>(state.range(0)));
  if (state.range(1) != 0) state.counters["churn refused"] = churnOnce();
  int refused = 0;
  const long faultsBefore = pageFaults();
  for (auto _ : state) {
    refused += kite::SceneLoader::getInstance()->createNode(file) == nullptr ? 1 : 0;
    state.PauseTiming();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    state.ResumeTiming();
  }
  state.counters["refused"] = refused;
  state.counters["faults/load"] =
      static_cast<double>(pageFaults() - faultsBefore) / static_cast<double>(state.iterations());
  state.counters["heap kept"] = kite::HeapRetention::asked() ? 1 : 0;
  constexpr int kReadings = 20;
  const auto start = std::chrono::steady_clock::now();
  uint64_t sum = 0;
  for (int i = 0; i < kReadings; ++i) sum += kite::LoadAllowance::heapInUse();
  benchmark::DoNotOptimize(sum);
  state.counters["meter us"] =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kReadings;
  // The meter's count against what glibc's heap holds of the system (its
  // arenas and mapped blocks), what of it is in blocks in use, and the
  // kernel's resident anonymous memory as /proc/self/status shows it.
  const struct mallinfo2 heap = mallinfo2();
  state.counters["free chunks"] = static_cast<double>(heap.ordblks);
  const double meter = static_cast<double>(kite::LoadAllowance::heapInUse());
  const double held = static_cast<double>(heap.arena + heap.hblkhd);
  state.counters["meter MB"] = meter / 1e6;
  state.counters["heap held MB"] = held / 1e6;
  state.counters["heap in use MB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
  state.counters["RssAnon MB"] = static_cast<double>(rssAnon()) / 1e6;
  state.counters["meter/held"] = meter / held;
}
BENCHMARK(BM_LoadAfterPurge)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace load_after_purge_bench
