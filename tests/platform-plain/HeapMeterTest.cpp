// The engine's own count of the heap on glibc's allocator: it follows every
// way a block is taken and given back, on any thread and from any library,
// without drift, keeps the peak since a mark, and never walks the heap.
#include "platform/HeapMeter.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "support/CountedHeapWalks.h"

namespace heap_meter_test {

using kite::HeapMeter;

// One way of taking a block of `size` bytes and giving it back.
struct Kind {
  const char* name;
  std::function<void*(size_t)> take;
  std::function<void(void*)> giveBack;
};

void* viaPosixMemalign(size_t size) {
  void* block = nullptr;
  return posix_memalign(&block, 64, size) == 0 ? block : nullptr;
}

// Grown from a small block, then shrunk: the count follows each move.
void* viaRealloc(size_t size) {
  void* block = realloc(nullptr, 16);
  block = realloc(block, size * 2);
  return realloc(block, size);
}

std::vector<Kind> kinds() {
  auto release = [](void* block) { free(block); };
  return {
      {"malloc", [](size_t size) { return malloc(size); }, release},
      {"calloc", [](size_t size) { return calloc(size / 8, 8); }, release},
      {"realloc", viaRealloc, release},
      {"realloc to zero", viaRealloc, [](void* block) { EXPECT_EQ(realloc(block, 0), nullptr); }},
      {"memalign", [](size_t size) { return memalign(256, size); }, release},
      {"aligned_alloc", [](size_t size) { return aligned_alloc(128, size); }, release},
      {"posix_memalign", viaPosixMemalign, release},
      {"valloc", [](size_t size) { return valloc(size); }, release},
      {"pvalloc", [](size_t size) { return pvalloc(size); }, release},
      {"strdup (inside the C library)",
       [](size_t size) { return static_cast<void*>(strdup(std::string(size, 'x').c_str())); }, release},
      {"new[]", [](size_t size) { return static_cast<void*>(new char[size]); },
       [](void* block) { delete[] static_cast<char*>(block); }},
      {"aligned new", [](size_t size) { return operator new(size, std::align_val_t{64}); },
       [](void* block) { operator delete(block, std::align_val_t{64}); }},
  };
}

// Small blocks, blocks of the heap, and one glibc maps on its own.
const size_t kSizes[] = {24, 4000, 300000, size_t{40} << 20};

TEST(HeapMeterTest, FollowsEveryKindOfBlockWithoutDrift) {
  for (const Kind& kind : kinds()) {
    for (size_t size : kSizes) {
      SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size) + " bytes");
      const uint64_t before = HeapMeter::inUse();
      void* block = kind.take(size);
      const uint64_t taken = HeapMeter::inUse() - before;
      ASSERT_NE(block, nullptr);
      // The usable size: at least what was asked, within two pages of it
      // (pvalloc rounds to a page, and aligns the block in a larger one).
      EXPECT_GE(taken, size);
      EXPECT_LE(taken, size + 2 * 4096);
      kind.giveBack(block);
      EXPECT_EQ(HeapMeter::inUse(), before);
    }
  }
  // Many rounds mixed, freed in another order than taken.
  const std::vector<Kind> all = kinds();
  const uint64_t before = HeapMeter::inUse();
  std::vector<std::pair<const Kind*, void*>> held;
  for (int round = 0; round < 2000; ++round) {
    const Kind& kind = all[size_t(round) % all.size()];
    held.emplace_back(&kind, kind.take(size_t(16 + round * 37 % 9000)));
  }
  for (size_t i = 0; i < held.size(); i += 2) held[i].first->giveBack(held[i].second);
  for (size_t i = 1; i < held.size(); i += 2) held[i].first->giveBack(held[i].second);
  held.clear();
  held.shrink_to_fit();
  EXPECT_EQ(HeapMeter::inUse(), before);
}

// Blocks taken on one thread and given back on another, many at once.
TEST(HeapMeterTest, CountsEveryThreadsBlocks) {
  constexpr int kThreads = 4;
  constexpr int kBlocks = 20000;
  // The C library keeps what a thread's start allocates (its thread-local
  // storage) with the thread's stack, for the next thread to reuse: threads
  // started and ended once first leave the count as they find it.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::thread> warmUp;
    for (int t = 0; t < kThreads; ++t) warmUp.emplace_back([] {});
    for (std::thread& thread : warmUp) thread.join();
  }
  const uint64_t before = HeapMeter::inUse();
  std::vector<std::vector<void*>> taken(kThreads);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&taken, t] {
        for (int i = 0; i < kBlocks; ++i) taken[size_t(t)].push_back(malloc(size_t(8 + (i * 13 + t) % 700)));
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  const uint64_t held = HeapMeter::inUse() - before;
  EXPECT_GE(held, uint64_t{kThreads} * kBlocks * 8);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each thread frees another's blocks.
      threads.emplace_back([&taken, t] {
        for (void* block : taken[size_t((t + 1) % kThreads)]) free(block);
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  taken.clear();
  taken.shrink_to_fit();
  EXPECT_EQ(HeapMeter::inUse(), before);
}

TEST(HeapMeterTest, PeakSinceTheMark) {
  constexpr size_t kBlock = size_t{1} << 20;
  void* earlier = malloc(4 * kBlock);
  HeapMeter::markPeak();
  const uint64_t atMark = HeapMeter::inUse();
  // What was freed before the peak does not lower it: the mark counts from
  // what is in use at it.
  free(earlier);
  void* first = malloc(kBlock);
  void* second = malloc(kBlock);
  free(first);
  free(second);
  const uint64_t peak = HeapMeter::peakSinceMark();
  EXPECT_GE(peak, atMark);
  EXPECT_LT(peak, atMark + kBlock);
  void* third = malloc(6 * kBlock);
  free(third);
  EXPECT_GE(HeapMeter::peakSinceMark(), HeapMeter::inUse() + 6 * kBlock);
  HeapMeter::markPeak();
  EXPECT_EQ(HeapMeter::peakSinceMark(), HeapMeter::inUse());
}

// The meter reads a count: a heap of many thousands of free chunks is
// never walked.
TEST(HeapMeterTest, NeverWalksTheHeap) {
  std::vector<void*> blocks;
  for (int i = 0; i < 20000; ++i) blocks.push_back(malloc(size_t(32 + i % 200)));
  for (size_t i = 0; i < blocks.size(); i += 2) free(blocks[i]);
  const int walksBefore = heapWalks.load();
  uint64_t read = 0;
  for (int i = 0; i < 1000; ++i) read += HeapMeter::inUse() + HeapMeter::peakSinceMark();
  HeapMeter::markPeak();
  EXPECT_GT(read, 0u);
  EXPECT_EQ(heapWalks.load(), walksBefore);
  for (size_t i = 1; i < blocks.size(); i += 2) free(blocks[i]);
}

}  // namespace heap_meter_test
