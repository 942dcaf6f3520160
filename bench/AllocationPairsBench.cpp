// What an allocation costs in a program linking the engine: malloc/free
// pairs of 16-215 bytes through the process's entries (whatever the program
// links or preloads; glibc's here) against glibc's own entries, which
// nothing in the process can stand in front of, in 1, 2, 4 and 8 threads at
// once, in turns in the same run. An engine that counted each block in the
// process's entries would show here as a ratio above 1, growing with the
// threads that meet on its counter. Target: within 10 % (ratio <= 1.1).
//
// Release, 8 cores at a load of 11: 1.005, 1.002, 1.04 and 1.06 in 1, 2,
// 4 and 8 threads (7.1, 7.6, 12.8 and 37.8 ns a pair); with entries of the
// engine's own that counted each block on one shared counter, 3.0, 5.9, 7.9
// and 7.3 (22, 43, 99 and 308 ns).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* pointer);
}

namespace allocation_pairs_bench {

struct Entries {
  void* (*allocate)(size_t);
  void (*release)(void*);
};

// Through the process's symbols, as every library's call goes.
const Entries kProcess{&malloc, &free};
const Entries kGlibc{&__libc_malloc, &__libc_free};

constexpr int kPairsPerThread = 200000;
// Blocks held at once by each thread, so a pair is not always the same
// chunk taken and given back.
constexpr int kHeld = 16;

void pairs(const Entries& entries, int seed) {
  void* held[kHeld] = {};
  for (int i = 0; i < kPairsPerThread; ++i) {
    const int slot = i % kHeld;
    entries.release(held[slot]);
    char* block = static_cast<char*>(entries.allocate(16 + size_t((i * 73 + seed) % 200)));
    block[0] = static_cast<char>(i);
    held[slot] = block;
  }
  for (void* block : held) entries.release(block);
}

// The wall time of one pair, each of `threads` threads running its pairs at
// once.
double nanosecondsPerPair(const Entries& entries, int threads) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      ++ready;
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      pairs(entries, t * 31);
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  go.store(true, std::memory_order_release);
  for (std::thread& worker : workers) worker.join();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
         kPairsPerThread;
}

void BM_MallocFreePairs(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  // The fastest round of each: other work on the machine only slows a
  // round down, so the fastest is the nearest to the cost itself.
  double process = 1e30;
  double glibc = 1e30;
  bool processFirst = true;
  for (auto _ : state) {
    // Each first in turn, so a drift of the machine falls on both.
    if (processFirst) process = std::min(process, nanosecondsPerPair(kProcess, threads));
    glibc = std::min(glibc, nanosecondsPerPair(kGlibc, threads));
    if (!processFirst) process = std::min(process, nanosecondsPerPair(kProcess, threads));
    processFirst = !processFirst;
  }
  state.counters["process ns/pair"] = process;
  state.counters["glibc ns/pair"] = glibc;
  state.counters["ratio"] = process / glibc;
}
BENCHMARK(BM_MallocFreePairs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace allocation_pairs_bench
