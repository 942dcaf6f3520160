// Many references to one nested file in one load: a top layout of R
// references (JSON SubGraph nodes, or .ksb ProjectNodes) to one 32 KB file
// of one node, R = 256, 1,024 and 4,095 (with its root, a JSON file holds
// 4,096 nodes at most). The nested file is read,
// counted or verified and parsed once per load; every reference builds its
// own copy. Before, every reference read and parsed the file again (65,535
// ProjectNodes naming one 1 MB file took 7.6 s).
// Reported: time per reference, flat when the load grows linearly, and the
// ratio to the same tree from one file of the same format timed in the same
// round (each reference replaced by the nested node itself), which is what
// nesting adds per reference.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "BuildTiming.h"
#include "KsbWriter.h"
#include "base/Director.h"
#include "editor-support/SceneLoader.h"

namespace nested_file_bench {

constexpr size_t kPadding = 32 * 1024;

std::string writeText(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return std::string();
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
  return path;
}

std::string jsonNode(const std::string& className, const std::string& options) {
  return R"({"classname": ")" + className + R"(", "options": )" + options + R"(, "children": []})";
}

std::string jsonLayout(int references, const std::string& child) {
  std::string children;
  for (int i = 0; i < references; ++i) children += (i == 0 ? "" : ", ") + child;
  return R"({"kiteVersion": "", "nodeTree": {"classname": "Node", "options": {}, "children": [)" + children + "]}}";
}

ksbwriter::TreeNode ksbNode(const std::string& className) {
  ksbwriter::TreeNode node;
  node.className = className;
  node.options.name = "n";
  return node;
}

// The top file with `references` references and the same tree in one file,
// in the folder `folder`.
struct Files {
  std::string nested;
  std::string top;
  std::string flat;
};

Files writeFiles(bool ksb, int references, const std::string& folder) {
  Files files;
  if (!ksb) {
    files.nested = writeText(folder + "nested.json", R"({"kiteVersion": "", "padding": ")" +
                                                         std::string(kPadding, 'x') + R"(", "nodeTree": )" +
                                                         jsonNode("Node", "{}") + "}");
    files.top = writeText(folder + "top.json",
                          jsonLayout(references, jsonNode("SubGraph", R"({"fileName": ")" + files.nested + "\"}")));
    files.flat = writeText(folder + "flat.json", jsonLayout(references, jsonNode("Node", "{}")));
    return files;
  }
  ksbwriter::Document nested;
  nested.root = ksbNode("Node");
  // A text no reader copies.
  nested.root->options.frameEvent = std::string(kPadding, 'x');
  files.nested = folder + "nested.ksb";
  ksbwriter::Document top;
  top.root = ksbNode("Node");
  ksbwriter::TreeNode project = ksbNode("ProjectNode");
  ksbwriter::ProjectNodeTable table;
  table.fileName = files.nested;
  project.classTable = ksbwriter::projectNodeTable(table);
  top.root->children.assign(static_cast<size_t>(references), project);
  ksbwriter::Document flat;
  flat.root = ksbNode("Node");
  flat.root->children.assign(static_cast<size_t>(references), ksbNode("Node"));
  files.top = folder + "top.ksb";
  files.flat = folder + "flat.ksb";
  if (!ksbwriter::writeFile(nested, files.nested) || !ksbwriter::writeFile(top, files.top) ||
      !ksbwriter::writeFile(flat, files.flat)) {
    files.top.clear();
  }
  return files;
}

void BM_NestedFileReferences(benchmark::State& state) {
  kite::Director::getInstance();
  const bool ksb = state.range(0) == 1;
  const int references = static_cast<int>(state.range(1));
  char pattern[] = "/tmp/kite-bench-nested-XXXXXX";
  const char* made = mkdtemp(pattern);
  const Files files = made != nullptr ? writeFiles(ksb, references, std::string(made) + "/") : Files();
  if (files.top.empty() || files.flat.empty()) {
    state.SkipWithError("cannot write the files");
    return;
  }
  kite::SceneLoader* loader = kite::SceneLoader::getInstance();
  kite_bench::BuildTiming nestedLoads;
  kite_bench::BuildTiming flatLoads;
  for (auto _ : state) {
    state.PauseTiming();
    flatLoads.add(kite_bench::measureBuild([&] { return loader->createNode(files.flat); }, references));
    state.ResumeTiming();
    nestedLoads.add(kite_bench::measureBuild([&] { return loader->createNode(files.top); }, references));
  }
  state.SetLabel(ksb ? "ksb ProjectNode" : "json SubGraph");
  state.counters["us/reference"] = nestedLoads.seconds * 1e6 / double(state.iterations()) / references;
  state.counters["x one file"] = nestedLoads.seconds / flatLoads.seconds;
  for (const std::string& path : {files.nested, files.top, files.flat}) remove(path.c_str());
  remove(made);
}

BENCHMARK(BM_NestedFileReferences)
    ->ArgsProduct({{0, 1}, {256, 1024, 4095}})
    ->ArgNames({"ksb", "references"})
    ->Unit(benchmark::kMillisecond);

}  // namespace nested_file_bench
