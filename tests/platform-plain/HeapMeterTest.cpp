// The heap meter without a sanitizer: the kernel's count of what the process
// holds follows memory once it is touched and once it is given back, leaves
// files' pages out, counts every thread's memory and a forked child's own,
// keeps the peak since a mark, and never walks the heap; a thread's own
// reading counts its pages, huge-page advice or not, and not another
// thread's or another process's. The same program runs
// linked with other allocators than glibc's (KITE_TEST_OTHER_ALLOCATOR).
#include "platform/HeapMeter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/CountedHeapWalks.h"
#include "support/HugePagesBeside.h"

namespace heap_meter_test {

using kite::HeapMeter;

constexpr size_t kMiB = size_t{1} << 20;
// Larger than any block glibc serves from its heap: it maps it on its own.
constexpr size_t kBlock = 40 * kMiB;
// The pages of the program's own bookkeeping between two readings.
constexpr uint64_t kSlack = 2 * kMiB;

// Keeps the compiler from dropping a block never read.
void* volatile lastBlock = nullptr;

void* touched(void* block, size_t size) {
  memset(block, 1, size);
  lastBlock = block;
  return block;
}

void* mapped(size_t size) {
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

// Pages of a file, written through a shared mapping: the file's, not the
// process's.
void* fileMapped(size_t size) {
  char path[] = "/tmp/kite-heap-meter-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) return nullptr;
  unlink(path);
  void* block = ftruncate(descriptor, static_cast<off_t>(size)) == 0
                    ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                    : MAP_FAILED;
  close(descriptor);
  return block == MAP_FAILED ? nullptr : block;
}

struct Case {
  const char* name;
  std::function<void*(size_t)> take;
  std::function<void(void*, size_t)> giveBack;
  // What taking it adds to the count, and the least and most giving it
  // back takes away.
  uint64_t raises;
  uint64_t lowersAtLeast;
  uint64_t lowersAtMost;
};

#ifdef KITE_TEST_OTHER_ALLOCATOR
// Other allocators may keep a freed block's pages for a while, or not.
constexpr uint64_t kFreedBlockLowersAtLeast = 0;
void giveBackKeptMemory() {}
#else
// glibc maps a block this large on its own and unmaps it when freed, once
// its heap has no free room that large: memory an earlier test kept
// (HeapRetention) would serve the block without a new page.
constexpr uint64_t kFreedBlockLowersAtLeast = kBlock;
void giveBackKeptMemory() { malloc_trim(0); }
#endif

TEST(HeapMeterTest, FollowsThePagesTheProcessHolds) {
  const auto unmap = [](void* block, size_t size) { munmap(block, size); };
  const auto release = [](void* block, size_t) { free(block); };
  const Case cases[] = {
      {"pages mapped and touched", [](size_t size) { return touched(mapped(size), size); }, unmap, kBlock, kBlock, kBlock},
      {"a block touched", [](size_t size) { return touched(malloc(size), size); }, release, kBlock,
       kFreedBlockLowersAtLeast, kBlock},
      {"a block never touched", [](size_t size) { return lastBlock = malloc(size); }, release, 0, 0, 0},
      {"a file's pages", [](size_t size) { return touched(fileMapped(size), size); }, unmap, 0, 0, 0},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    giveBackKeptMemory();
    const uint64_t before = HeapMeter::inUse();
    void* block = each.take(kBlock);
    ASSERT_NE(block, nullptr);
    const uint64_t held = HeapMeter::inUse();
    EXPECT_GE(held + kSlack, before + each.raises);
    EXPECT_LE(held, before + each.raises + kSlack);
    each.giveBack(block, kBlock);
    const uint64_t after = HeapMeter::inUse();
    EXPECT_GE(after + kSlack, held - each.lowersAtMost);
    EXPECT_LE(after, held - each.lowersAtLeast + kSlack);
  }
}

TEST(HeapMeterTest, CountsEveryThreadsMemory) {
  constexpr int kThreads = 4;
  constexpr size_t kEach = 16 * kMiB;
  const uint64_t before = HeapMeter::inUse();
  std::atomic<int> ready{0};
  std::atomic<bool> measured{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Pages mapped anew: a block from the allocator could come from memory
    // an earlier test's thread left free and kept (HeapRetention's pad).
    threads.emplace_back([&] {
      void* block = mapped(kEach);
      if (block != nullptr) touched(block, kEach);
      ++ready;
      while (!measured) std::this_thread::yield();
      if (block != nullptr) munmap(block, kEach);
    });
  }
  while (ready < kThreads) std::this_thread::yield();
  const uint64_t held = HeapMeter::inUse();
  measured = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_GE(held, before + kThreads * kEach);
  EXPECT_LE(held, before + kThreads * kEach + kThreads * kSlack);
}

// A thread's own reading rises by the pages it touches, mapped, taken from
// the allocator or advised to come in huge pages, and by no page of another
// thread or another process, whatever either asks of huge pages.
TEST(HeapMeterTest, AThreadsReadingCountsItsOwnPagesAndNoOtherThreads) {
  const huge_pages_beside::OtherProcess otherProcess;
  ASSERT_TRUE(otherProcess.started());
  const auto own = [](const std::function<void()>& work) {
    const uint64_t before = HeapMeter::broughtInByThisThread();
    work();
    return HeapMeter::broughtInByThisThread() - before;
  };
  const auto mappedAndTouched = [](bool huge) {
    void* block = mapped(kBlock);
    ASSERT_NE(block, nullptr);
    if (huge) huge_pages_beside::adviseHuge(block, kBlock);
    munmap(touched(block, kBlock), kBlock);
  };
  const auto takenAndTouched = [](bool huge) {
    giveBackKeptMemory();
    void* block = malloc(kBlock);
    ASSERT_NE(block, nullptr);
    if (huge) huge_pages_beside::adviseHuge(block, kBlock);
    free(touched(block, kBlock));
  };
  for (const bool huge : {false, true}) {
    SCOPED_TRACE(huge ? "advised huge pages" : "base pages");
    for (const auto& work : {std::function<void(bool)>(mappedAndTouched), std::function<void(bool)>(takenAndTouched)}) {
      EXPECT_GE(own([&] { work(huge); }), kBlock);
      EXPECT_LE(own([&] { std::thread(work, huge).join(); }), kSlack);
    }
  }
}

// /proc/self names the process that opened it: a child reading through its
// parent's descriptor would see the parent's pages, not its own.
TEST(HeapMeterTest, AForkedChildCountsItsOwnPages) {
  ASSERT_GT(HeapMeter::inUse(), 0u);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const uint64_t before = HeapMeter::inUse();
    void* block = touched(mapped(kBlock), kBlock);
    const uint64_t held = HeapMeter::inUse();
    munmap(block, kBlock);
    _exit(held + kSlack >= before + kBlock ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's reading did not see its own pages";
}

TEST(HeapMeterTest, PeakSinceTheMark) {
  HeapMeter::markPeak();
  const uint64_t atMark = HeapMeter::inUse();
  munmap(touched(mapped(kBlock), kBlock), kBlock);
  EXPECT_GE(HeapMeter::peakSinceMark() + kSlack, atMark + kBlock);
  EXPECT_LE(HeapMeter::inUse(), atMark + kSlack);
  // A new mark forgets it; a smaller one is the new peak.
  HeapMeter::markPeak();
  EXPECT_LE(HeapMeter::peakSinceMark(), HeapMeter::inUse() + kSlack);
  munmap(touched(mapped(kBlock / 4), kBlock / 4), kBlock / 4);
  EXPECT_GE(HeapMeter::peakSinceMark() + kSlack, HeapMeter::inUse() + kBlock / 4);
  EXPECT_LE(HeapMeter::peakSinceMark(), HeapMeter::inUse() + kBlock / 4 + kSlack);
  // The kernel's mark counts files' pages too: a file mapped after the
  // peak must not hide it.
  HeapMeter::markPeak();
  munmap(touched(mapped(kBlock), kBlock), kBlock);
  void* file = touched(fileMapped(kBlock), kBlock);
  EXPECT_GE(HeapMeter::peakSinceMark() + kSlack, HeapMeter::inUse() + kBlock);
  munmap(file, kBlock);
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

#ifdef KITE_TEST_OTHER_ALLOCATOR
// The program's malloc is the linked allocator's, not glibc's: the meter
// defines none of its own.
TEST(HeapMeterTest, TheProcessRunsTheAllocatorItLinked) {
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(dlsym(RTLD_DEFAULT, "malloc"), dlsym(libc, "malloc"));
  dlclose(libc);
}
#endif

}  // namespace heap_meter_test
