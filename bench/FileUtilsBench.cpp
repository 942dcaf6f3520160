// Resolving a resource name: the first lookup probes the file system for
// every search path and resolution directory; later ones must cost one hash
// lookup. The reference is a bare unordered_map find returning a copy of the
// stored path, the same work the cache does.
//
// Reading a small file whole (1 KiB and 64 KiB) goes to the file's end, as a
// file's size is not trusted; the reference opens, sizes, reads and closes
// the file by hand, trusting the size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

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

// A file of `bytes` bytes in a folder of its own, removed afterwards.
struct SmallFile {
  std::string path;
  explicit SmallFile(size_t bytes) {
    char pattern[] = "/tmp/kite-bench-XXXXXX";
    path = std::string(mkdtemp(pattern)) + "/file";
    FILE* f = fopen(path.c_str(), "wb");
    const std::vector<char> content(bytes, 'x');
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
  }
  ~SmallFile() {
    remove(path.c_str());
    remove(path.substr(0, path.rfind('/')).c_str());
  }
};

void BM_ReadWholeFile(benchmark::State& state) {
  const SmallFile file(size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kite::FileUtils::readRegularFile(file.path, false));
}
BENCHMARK(BM_ReadWholeFile)->Arg(1024)->Arg(64 * 1024);

void BM_ReadWholeFileReference(benchmark::State& state) {
  const SmallFile file(size_t(state.range(0)));
  for (auto _ : state) {
    const int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    fstat(fd, &info);
    auto* bytes = static_cast<char*>(malloc(size_t(info.st_size)));
    benchmark::DoNotOptimize(read(fd, bytes, size_t(info.st_size)));
    close(fd);
    free(bytes);
  }
}
BENCHMARK(BM_ReadWholeFileReference)->Arg(1024)->Arg(64 * 1024);

}  // namespace
