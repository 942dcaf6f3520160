// One layout of R 3D sprites naming one .obj model of G groups (a triangle
// each, so every sprite builds G child sprites of one mesh each). Every
// sprite after the first is built from the model cache and draws what it
// builds from the load, as the first did.
// - G = 4,000, R = 64 (a 484-byte layout, a 63 KB model): refused at the
//   sprite past the nodes budget, with one line. Before, every sprite after
//   the first drew nothing: 256,065 nodes, 12 s and 1.9 GB.
// - G = 40, R = 64: loads.
// One load of a model no earlier load left cached, as in the report: the
// first sprite reads the file.
// Peak memory is read with /usr/bin/time -v over
// --benchmark_filter=BM_ModelReferences/groups:4000.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "KsbWriter.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "editor-support/SceneLoader.h"
#include "GLBenchSupport.h"

namespace sprite3d_references_bench {

std::string groupsObj(int groups) {
  std::string text;
  for (int g = 0; g < groups; ++g) {
    const int first = 3 * g + 1;
    text += "o g" + std::to_string(g) + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf " + std::to_string(first) + " " +
            std::to_string(first + 1) + " " + std::to_string(first + 2) + "\n";
  }
  return text;
}

bool writeText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  return fclose(file) == 0 && written;
}

// A layout of `references` 3D sprites naming `model`.
bool writeLayout(const std::string& path, const std::string& model, int references) {
  ksbwriter::TreeNode sprite;
  sprite.className = "Sprite3D";
  sprite.options.name = "model";
  ksbwriter::Sprite3DTable table;
  table.fileData = ksbwriter::Resource{model, "", 1};
  sprite.classTable = ksbwriter::sprite3DTable(table);
  ksbwriter::Document layout;
  layout.root = ksbwriter::TreeNode();
  layout.root->options.name = "root";
  layout.root->children.assign(static_cast<size_t>(references), sprite);
  return ksbwriter::writeFile(layout, path);
}

// Seconds of one load of `path`; `loaded` tells whether it gave a tree.
double timeLoad(const std::string& path, bool& loaded) {
  const auto start = std::chrono::steady_clock::now();
  kite::Node* root = kite::SceneLoader::getInstance()->createNode(path);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  loaded = root != nullptr;
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return seconds;
}

void BM_ModelReferences(benchmark::State& state) {
  kite::Director::getInstance();
  if (!kite_bench::haveGLContextWithGPUInfo()) {
    state.SkipWithError("no GL context");
    return;
  }
  const int groups = static_cast<int>(state.range(0));
  const int references = static_cast<int>(state.range(1));
  char pattern[] = "/tmp/kite-bench-model-references-XXXXXX";
  const char* made = mkdtemp(pattern);
  const std::string folder = made != nullptr ? std::string(made) + "/" : std::string();
  // A file of its own per run, so that no earlier run left it cached.
  const std::string model = folder + "model-" + std::to_string(groups) + ".obj";
  const std::string layout = folder + "layout.ksb";
  if (made == nullptr || !writeText(model, groupsObj(groups)) || !writeLayout(layout, model, references)) {
    state.SkipWithError("cannot write the files");
    return;
  }
  double seconds = 0;
  bool loaded = false;
  for (auto _ : state) seconds += timeLoad(layout, loaded);
  state.SetLabel(loaded ? "loaded" : "refused");
  state.counters["ms/load"] = seconds * 1e3;
  for (const std::string& path : {model, layout}) remove(path.c_str());
  remove(made);
}

BENCHMARK(BM_ModelReferences)
    ->Args({4000, 64})
    ->Args({40, 64})
    ->ArgNames({"groups", "references"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace sprite3d_references_bench
