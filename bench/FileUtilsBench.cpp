// Resolving a resource name: the first lookup probes the file system for
// every search path and resolution directory; later ones must cost one hash
// lookup. The reference is a bare unordered_map find returning a copy of the
// stored path, the same work the cache does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/linux/FileUtilsLinux.h"

namespace {

struct ResourceTree {
  std::string root;
  ResourceTree() {
    char pattern[] = "/tmp/kite-bench-XXXXXX";
    root = std::string(mkdtemp(pattern)) + "/";
    // The file sits under the last of four search paths.
    mkdir((root + "d").c_str(), 0755);
    mkdir((root + "d/img").c_str(), 0755);
    FILE* f = fopen((root + "d/img/hero.png").c_str(), "wb");
    fclose(f);
  }
  ~ResourceTree() {
    remove((root + "d/img/hero.png").c_str());
    remove((root + "d/img").c_str());
    remove((root + "d").c_str());
    remove(root.c_str());
  }
};

kite::FileUtilsLinux* makeFiles(const ResourceTree& tree) {
  auto* files = new kite::FileUtilsLinux(tree.root);
  files->init();
  files->setSearchPaths({"a", "b", "c", "d"});
  files->setSearchResolutionsOrder({"hd", ""});
  return files;
}

void BM_FullPathCached(benchmark::State& state) {
  ResourceTree tree;
  kite::FileUtilsLinux* files = makeFiles(tree);
  const std::string name = "img/hero.png";
  if (files->fullPathForFilename(name).empty()) state.SkipWithError("not found");
  for (auto _ : state) benchmark::DoNotOptimize(files->fullPathForFilename(name));
  delete files;
}
BENCHMARK(BM_FullPathCached);

void BM_FullPathUncached(benchmark::State& state) {
  ResourceTree tree;
  kite::FileUtilsLinux* files = makeFiles(tree);
  const std::string name = "img/hero.png";
  for (auto _ : state) {
    files->purgeCachedEntries();
    benchmark::DoNotOptimize(files->fullPathForFilename(name));
  }
  delete files;
}
BENCHMARK(BM_FullPathUncached);

void BM_HashLookupReference(benchmark::State& state) {
  std::unordered_map<std::string, std::string> map;
  map.max_load_factor(1.0f);
  const std::string name = "img/hero.png";
  map[name] = "/tmp/kite-bench-XXXXXX/d/img/hero.png";
  for (auto _ : state) {
    auto found = map.find(name);
    std::string path = found != map.end() ? found->second : std::string();
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(BM_HashLookupReference);

}  // namespace
