// A save's cost beside many files: each iteration saves the same small file
// once into an empty folder and once into a folder of 50,000 other files,
// in turn, timing each by the processor time of this thread. A save finds
// its own stale temporaries by name, so "crowded/empty" stays near 1; a
// save that read its folder cost about ten times as much there.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/AtomicFileWriter.h"

namespace {

constexpr int kCrowd = 50000;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string makeFolder() {
  char pattern[] = "/tmp/kite-bench-save-XXXXXX";
  return mkdtemp(pattern) != nullptr ? std::string(pattern) : std::string();
}

void emptyFolder(const std::string& folder) {
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') unlink((folder + "/" + entry->d_name).c_str());
    }
    closedir(dir);
  }
  rmdir(folder.c_str());
}

void BM_SaveBesideManyFiles(benchmark::State& state) {
  const std::string empty = makeFolder();
  const std::string crowded = makeFolder();
  if (empty.empty() || crowded.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  for (int i = 0; i < kCrowd; ++i) {
    FILE* file = fopen((crowded + "/level" + std::to_string(i) + ".plist").c_str(), "wb");
    if (file != nullptr) fclose(file);
  }
  const std::string save(4096, 's');
  double emptySeconds = 0;
  double crowdedSeconds = 0;
  bool ok = true;
  for (auto _ : state) {
    const double start = threadCpuSeconds();
    ok = kite::writeFileAtomically(empty + "/save.plist", save.data(), save.size()) && ok;
    const double between = threadCpuSeconds();
    ok = kite::writeFileAtomically(crowded + "/save.plist", save.data(), save.size()) && ok;
    emptySeconds += between - start;
    crowdedSeconds += threadCpuSeconds() - between;
  }
  if (!ok) state.SkipWithError("a save failed");
  const double saves = double(state.iterations());
  state.counters["empty cpu us"] = emptySeconds * 1e6 / saves;
  state.counters["crowded cpu us"] = crowdedSeconds * 1e6 / saves;
  state.counters["crowded/empty"] = emptySeconds > 0 ? crowdedSeconds / emptySeconds : 0;
  emptyFolder(empty);
  emptyFolder(crowded);
}
BENCHMARK(BM_SaveBesideManyFiles)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
