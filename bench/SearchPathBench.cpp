// A layout of 1,000 sprites naming missing files, loaded in a fresh process
// and again after a layout of ArmatureNodes, each naming an export in a
// folder of its own. Every lookup of a missing name walks all the search
// paths, so the second load shows whether the armatures left theirs behind
// (a load may add only so many: past them it is refused and takes them back).
// Reported: each load's time (the sprites' first, as in a fresh process,
// then warm, then after the armatures), the search paths after the
// armatures, and the later load against the first ("x first") and the
// warm one ("x fresh"). The search paths stay as they were; what the later
// load still takes more than the warm one is the heap the armatures left
// (glibc's heap count, taken at every load's open, walks its free chunks).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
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

// The armature layout and the sprite layout in `root`; the armatures'
// exports are named relative to it, as a search path finds them.
bool writeLayouts(const std::string& root, int folders, std::vector<std::string>* exports) {
  const std::string json = armatureExport();
  ksbwriter::Document armatures;
  armatures.root = ksbNode("Node", "root");
  for (int i = 0; i < folders; ++i) {
    const std::string folder = "f" + std::to_string(i);
    const std::string name = folder + "/A.ExportJson";
    if (mkdir((root + folder).c_str(), 0700) != 0 || !writeText(root + name, json)) return false;
    exports->push_back(root + name);
    ksbwriter::TreeNode node = ksbNode("ArmatureNode", folder);
    ksbwriter::ArmatureNodeTable table;
    table.path = name;
    node.classTable = ksbwriter::armatureNodeTable(table);
    armatures.root->children.push_back(node);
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
  return ksbwriter::writeFile(armatures, root + "armatures.ksb") && ksbwriter::writeFile(sprites, root + "sprites.ksb");
}

double secondsToLoad(const std::string& file) {
  const auto start = std::chrono::steady_clock::now();
  kite::Node* node = kite::SceneLoader::getInstance()->createNode(file);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (node == nullptr) return -1;
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return seconds;
}

void BM_MissingNamesAfterArmatureFolders(benchmark::State& state) {
  if (!kite_bench::haveGLContext()) {
    state.SkipWithError("no GL context");
    return;
  }
  kite::Director::getInstance();
  const int folders = static_cast<int>(state.range(0));
  char pattern[] = "/tmp/kite-bench-search-XXXXXX";
  const char* made = mkdtemp(pattern);
  const std::string root = made != nullptr ? std::string(made) + "/" : std::string();
  std::vector<std::string> exports;
  if (root.empty() || !writeLayouts(root, folders, &exports)) {
    state.SkipWithError("cannot write the files");
    return;
  }
  kite::FileUtils* files = kite::FileUtils::getInstance();
  const std::vector<std::string> searchPaths = files->getSearchPaths();
  files->addSearchPath(root);
  double first = 0, fresh = 0, after = 0, armatures = 0;
  for (auto _ : state) {
    // The first load is a fresh process's; it warms what every load shares.
    first = secondsToLoad(root + "sprites.ksb");
    fresh = secondsToLoad(root + "sprites.ksb");
    armatures = secondsToLoad(root + "armatures.ksb");
    after = secondsToLoad(root + "sprites.ksb");
  }
  state.counters["first s"] = first;
  state.counters["fresh s"] = fresh;
  state.counters["armatures s"] = armatures;
  state.counters["after s"] = after;
  state.counters["search paths"] = double(files->getSearchPaths().size());
  state.counters["x first"] = first > 0 ? after / first : 0;
  state.counters["x fresh"] = fresh > 0 ? after / fresh : 0;
  files->setSearchPaths(searchPaths);
  for (const std::string& path : exports) editor::ArmatureDataManager::getInstance()->removeArmatureFileInfo(path);
  std::string command = "rm -rf '" + root + "'";
  if (system(command.c_str()) != 0) state.SkipWithError("cannot remove the files");
}

BENCHMARK(BM_MissingNamesAfterArmatureFolders)
    ->Arg(10000)
    ->ArgName("folders")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace search_path_bench
