// A layout of 1,000 sprites naming missing files, loaded in a fresh process
// and again after what a long-running game leaves, in three cases:
// - one layout of ArmatureNodes, each naming an export in a folder of its
//   own (a load may add only so many search paths: past them it is refused
//   and takes them back);
// - search paths the game adds itself, one per level;
// - loads in turn, each of a layout of one armature in a folder of its own,
//   dropped before the next (the folder is searched while its armature
//   lives).
// Every lookup of a missing name tries every search path, so the later load
// shows whether what came before made it longer. Reported: each load's
// time and CPU time (the sprites' first, as in a fresh process, then warm,
// then after), the search paths after, the search candidates the last load
// tried against the fresh one's, the later load against the first
// ("x first") and the warm one ("x fresh"), and the same load once more
// ("again s": the folders it first read are known by then).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ArmatureWriter.h"
#include "GLBenchSupport.h"
#include "KsbWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Node.h"
#include "editor-support/SceneLoader.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "platform/linux/FileUtilsLinux.h"

namespace search_path_bench {

constexpr int kMissingSprites = 1000;

namespace aw = armaturewriter;

bool writeText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && written;
}

ksbwriter::TreeNode ksbNode(const std::string& className, const std::string& name) {
  ksbwriter::TreeNode node;
  node.className = className;
  node.options.name = name;
  return node;
}

// The export of one armature of one bone.
std::string armatureExport() {
  aw::Export data;
  aw::Armature armature;
  armature.name = "A";
  aw::Bone bone;
  bone.name = "body";
  armature.bones = {bone};
  data.armatures = {armature};
  aw::Animation animation;
  animation.name = "A";
  data.animations = {animation};
  std::string json, error;
  aw::ArmatureWriter::writeJson(data, &json, &error);
  return json;
}

enum Case { ONE_LAYOUT_OF_FOLDERS = 0, GAME_SEARCH_PATHS = 1, LOADS_IN_TURN = 2 };

ksbwriter::TreeNode armatureNode(const std::string& folder) {
  ksbwriter::TreeNode node = ksbNode("ArmatureNode", folder);
  ksbwriter::ArmatureNodeTable table;
  table.path = folder + "/A.ExportJson";
  node.classTable = ksbwriter::armatureNodeTable(table);
  return node;
}

// The files of `benchCase` in `root`: `count` folders (each with an
// armature's export, and for loads in turn a layout naming it, "lN.ksb";
// for one layout "armatures.ksb" naming them all), and the sprite layout.
// The exports are named relative to the root, as a search path finds them.
bool writeFiles(const std::string& root, Case benchCase, int count, std::vector<std::string>* exports) {
  const std::string json = armatureExport();
  ksbwriter::Document armatures;
  armatures.root = ksbNode("Node", "root");
  for (int i = 0; i < count; ++i) {
    const std::string folder = "f" + std::to_string(i);
    if (mkdir((root + folder).c_str(), 0700) != 0) return false;
    if (benchCase == GAME_SEARCH_PATHS) continue;
    const std::string name = folder + "/A.ExportJson";
    if (!writeText(root + name, json)) return false;
    exports->push_back(root + name);
    if (benchCase == ONE_LAYOUT_OF_FOLDERS) {
      armatures.root->children.push_back(armatureNode(folder));
      continue;
    }
    ksbwriter::Document one;
    one.root = ksbNode("Node", "level");
    one.root->children.push_back(armatureNode(folder));
    if (!ksbwriter::writeFile(one, root + "l" + std::to_string(i) + ".ksb")) return false;
  }
  ksbwriter::Document sprites;
  sprites.root = ksbNode("Node", "root");
  for (int i = 0; i < kMissingSprites; ++i) {
    ksbwriter::TreeNode node = ksbNode("Sprite", "s");
    ksbwriter::SpriteTable table;
    table.fileNameData = ksbwriter::Resource{"missing/m" + std::to_string(i) + ".png", "", 0};
    node.classTable = ksbwriter::spriteTable(table);
    sprites.root->children.push_back(node);
  }
  if (benchCase == ONE_LAYOUT_OF_FOLDERS && !ksbwriter::writeFile(armatures, root + "armatures.ksb")) return false;
  return ksbwriter::writeFile(sprites, root + "sprites.ksb");
}

// CPU time of the calling thread: the loads run on it, the churn beside it.
double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Took {
  double seconds = -1;
  double cpuSeconds = 0;
  uint64_t candidates = 0;
};

Took load(const std::string& file) {
  Took took;
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const uint64_t candidates = files->candidatesTried();
  const double cpu = processSeconds();
  const auto start = std::chrono::steady_clock::now();
  kite::Node* node = kite::SceneLoader::getInstance()->createNode(file);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  took.cpuSeconds = processSeconds() - cpu;
  took.candidates = files->candidatesTried() - candidates;
  if (node == nullptr) return took;
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  took.seconds = seconds;
  return took;
}

void BM_MissingNamesAfterArmatureFolders(benchmark::State& state) {
  if (!kite_bench::haveGLContext()) {
    state.SkipWithError("no GL context");
    return;
  }
  kite::Director::getInstance();
  const auto benchCase = static_cast<Case>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  char pattern[] = "/tmp/kite-bench-search-XXXXXX";
  const char* made = mkdtemp(pattern);
  const std::string root = made != nullptr ? std::string(made) + "/" : std::string();
  std::vector<std::string> exports;
  if (root.empty() || !writeFiles(root, benchCase, count, &exports)) {
    state.SkipWithError("cannot write the files");
    return;
  }
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  files->addSearchPath(root);
  Took first, fresh, after, again;
  double between = 0;
  for (auto _ : state) {
    // The first load is a fresh process's; it warms what every load shares.
    first = load(root + "sprites.ksb");
    fresh = load(root + "sprites.ksb");
    const double cpu = processSeconds();
    if (benchCase == ONE_LAYOUT_OF_FOLDERS) load(root + "armatures.ksb");
    for (int i = 0; benchCase == GAME_SEARCH_PATHS && i < count; ++i) files->addSearchPath(root + "f" + std::to_string(i));
    for (int i = 0; benchCase == LOADS_IN_TURN && i < count; ++i) load(root + "l" + std::to_string(i) + ".ksb");
    between = processSeconds() - cpu;
    after = load(root + "sprites.ksb");
    again = load(root + "sprites.ksb");
  }
  state.counters["first s"] = first.seconds;
  state.counters["fresh s"] = fresh.seconds;
  state.counters["after s"] = after.seconds;
  state.counters["fresh cpu s"] = fresh.cpuSeconds;
  state.counters["after cpu s"] = after.cpuSeconds;
  state.counters["again s"] = again.seconds;
  state.counters["between cpu s"] = between;
  state.counters["search paths"] = double(files->getSearchPaths().size());
  state.counters["fresh probes"] = double(fresh.candidates);
  state.counters["after probes"] = double(after.candidates);
  state.counters["x first"] = first.seconds > 0 ? after.seconds / first.seconds : 0;
  state.counters["x fresh"] = fresh.seconds > 0 ? after.seconds / fresh.seconds : 0;
  files->setSearchPaths(searchPaths);
  for (const std::string& path : exports) editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(path);
  std::string command = "rm -rf '" + root + "'";
  if (system(command.c_str()) != 0) state.SkipWithError("cannot remove the files");
}

BENCHMARK(BM_MissingNamesAfterArmatureFolders)
    ->Args({ONE_LAYOUT_OF_FOLDERS, 10000})
    ->Args({GAME_SEARCH_PATHS, 300})
    ->Args({LOADS_IN_TURN, 10000})
    ->ArgNames({"case", "n"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);


// Another program saving into a search folder, as a game that downloads or
// saves there: each millisecond it writes a temporary file, renames it into
// place and removes the one made 100 files before, so about 1,000 files are
// made and 1,000 removed a second. A thread, not a forked process: a fork
// would make every page the benchmark then writes a copy-on-write fault,
// which would be measured instead of the lookups. Stops when the object goes.
class Churn {
 public:
  explicit Churn(const std::string& folder) : _thread([this, folder] { run(folder); }) {}
  ~Churn() {
    _stop = true;
    _thread.join();
  }
  uint64_t made() const { return _made.load(); }

 private:
  void run(const std::string& folder) {
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (uint64_t i = 0; !_stop; ++i) {
      const std::string temporary = folder + "c" + std::to_string(i) + ".tmp";
      const std::string final = folder + "c" + std::to_string(i) + ".dat";
      if (writeText(temporary, "saved")) rename(temporary.c_str(), final.c_str());
      if (i >= 100) unlink((folder + "c" + std::to_string(i - 100) + ".dat").c_str());
      _made = i + 1;
      next.tv_nsec += 1000000;
      if (next.tv_nsec >= 1000000000) {
        next.tv_nsec -= 1000000000;
        ++next.tv_sec;
      }
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
  }

  std::atomic<bool> _stop{false};
  std::atomic<uint64_t> _made{0};
  std::thread _thread;
};

bool writeChurnFiles(const std::string& root, int files) {
  if (mkdir((root + "s").c_str(), 0700) != 0) return false;
  for (int i = 0; i < files; ++i)
    if (!writeText(root + "s/f" + std::to_string(i) + ".png", "f")) return false;
  ksbwriter::Document sprites;
  sprites.root = ksbNode("Node", "root");
  for (int i = 0; i < kMissingSprites; ++i) {
    ksbwriter::TreeNode node = ksbNode("Sprite", "s");
    ksbwriter::SpriteTable table;
    table.fileNameData = ksbwriter::Resource{"m" + std::to_string(i) + ".png", "", 0};
    node.classTable = ksbwriter::spriteTable(table);
    sprites.root->children.push_back(node);
  }
  return ksbwriter::writeFile(sprites, root + "sprites.ksb");
}

uint64_t foldersRead() {
  auto* files = dynamic_cast<kite::FileUtilsLinux*>(kite::FileUtils::getInstance());
  return files != nullptr ? files->folderListings().foldersRead() : 0;
}

struct Misses {
  double p50 = 0, p99 = 0, max = 0;
};

// `count` lookups of names no folder holds, each timed alone.
Misses timeMisses(const std::string& prefix, int count) {
  kite::FileUtils* files = kite::FileUtils::getInstance();
  std::vector<double> took;
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(i) + ".png";
    const auto start = std::chrono::steady_clock::now();
    const bool found = !files->fullPathForFilename(name).empty();
    took.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (found) return Misses{-1, -1, -1};
    // Spread over time, so that the other process changes the folder
    // between lookups as it would between a game's frames.
    usleep(1000);
  }
  std::sort(took.begin(), took.end());
  return Misses{took[took.size() / 2], took[took.size() * 99 / 100], took.back()};
}

// A search folder of `files` files that another process keeps changing
// (Churn): a layout of 1,000 sprites naming missing files, loaded quiet and
// under the changes (for folders of at most 5,000 files), and single misses
// in it, quiet and under the changes; the folder is read whole first. Reported: each layout's time and CPU
// time, "x quiet" the load under changes against the quiet one, the misses'
// median, 99th percentile and slowest time in milliseconds, the folders read
// under the changes and the files the other process made a second.
void BM_MissingNamesUnderChurn(benchmark::State& state) {
  if (!kite_bench::haveGLContext()) {
    state.SkipWithError("no GL context");
    return;
  }
  kite::Director::getInstance();
  const int count = static_cast<int>(state.range(0));
  const bool layout = count <= 5000;
  const int misses = static_cast<int>(state.range(1));
  char pattern[] = "/tmp/kite-bench-churn-XXXXXX";
  const char* made = mkdtemp(pattern);
  const std::string root = made != nullptr ? std::string(made) + "/" : std::string();
  if (root.empty() || !writeChurnFiles(root, count)) {
    state.SkipWithError("cannot write the files");
    return;
  }
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  files->addSearchPath(root + "s");
  Took cold, quiet, churned;
  Misses quietMisses, churnMisses;
  uint64_t read = 0;
  double rate = 0;
  for (auto _ : state) {
    if (layout) {
      cold = load(root + "sprites.ksb");
      quiet = load(root + "sprites.ksb");
    }
    // Read whole: a large folder is read a step per lookup.
    for (int i = 0; i < count / 50 && files->fullPathForFilename("w" + std::to_string(i)).empty(); ++i) {
    }
    quietMisses = timeMisses("q", misses);
    Churn churn(root + "s/");
    usleep(200 * 1000);
    const uint64_t readBefore = foldersRead();
    const uint64_t madeBefore = churn.made();
    const auto start = std::chrono::steady_clock::now();
    if (layout) churned = load(root + "sprites.ksb");
    churnMisses = timeMisses("c", misses);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rate = double(churn.made() - madeBefore) / seconds;
    read = foldersRead() - readBefore;
  }
  if (layout) {
    state.counters["cold s"] = cold.seconds;
    state.counters["quiet s"] = quiet.seconds;
    state.counters["churn s"] = churned.seconds;
    state.counters["quiet cpu s"] = quiet.cpuSeconds;
    state.counters["churn cpu s"] = churned.cpuSeconds;
    state.counters["x quiet"] = quiet.seconds > 0 ? churned.seconds / quiet.seconds : 0;
  }
  state.counters["quiet miss p50 ms"] = quietMisses.p50;
  state.counters["quiet miss p99 ms"] = quietMisses.p99;
  state.counters["churn miss p50 ms"] = churnMisses.p50;
  state.counters["churn miss p99 ms"] = churnMisses.p99;
  state.counters["churn miss max ms"] = churnMisses.max;
  state.counters["folders read"] = double(read);
  state.counters["made/s"] = rate;
  files->setSearchPaths(searchPaths);
  files->purgeCachedEntries();
  std::string command = "rm -rf '" + root + "'";
  if (system(command.c_str()) != 0) state.SkipWithError("cannot remove the files");
}

BENCHMARK(BM_MissingNamesUnderChurn)
    ->Args({5000, 200})
    ->Args({50000, 200})
    ->ArgNames({"files", "misses"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace search_path_bench
