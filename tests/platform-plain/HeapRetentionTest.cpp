// The heap kept between frames, on glibc's own allocator: blocks a frame
// frees are not given back to the system and taken again, and what is kept
// free stays counted as held, for the next frame to reuse. That the
// engine's start asks for it is held by the application's test.
#include "platform/linux/HeapRetention.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/HeapMeter.h"

namespace heap_retention_test {

using kite::HeapRetention;

// Large enough that glibc's defaults give it back (over the trim threshold
// at the top, or mapped on its own), small enough for the heap.
constexpr size_t kFrameBlock = size_t{8} << 20;
// Each frame's block a little larger than the last, past the thresholds
// glibc raises by itself after each block it gave back.
constexpr size_t kFrameGrowth = size_t{1} << 20;
constexpr int kFrames = 20;

char* heapTop() { return static_cast<char*>(sbrk(0)); }

TEST(HeapRetentionTest, FramesFreeingLargeBlocksReuseTheHeapWithoutShrinkingIt) {
  EXPECT_TRUE(HeapRetention::keepFreedMemory()) << "glibc refused a setting";
  int mapped = 0;
  int shrinks = 0;
  int growths = 0;
  char* top = heapTop();
  for (int frame = 0; frame < kFrames; ++frame) {
    const size_t size = kFrameBlock + frame * kFrameGrowth;
    char* block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    // A block mapped on its own lies above the heap's break.
    if (block >= heapTop()) ++mapped;
    if (heapTop() > top) ++growths;
    top = heapTop();
    std::free(block);
    // Freed at the top, it stays with the heap.
    if (heapTop() < top) ++shrinks;
  }
  EXPECT_EQ(mapped, 0);
  EXPECT_EQ(shrinks, 0);
  // The first frame grows the heap with its pad; the rest fit in it.
  EXPECT_LE(growths, 1);
}

// What a frame frees stays held, and counted, and the next frame reuses
// it: the count grows by the first frame's block at most, never by each.
TEST(HeapRetentionTest, MemoryKeptFreeStaysCountedAndIsReused) {
  HeapRetention::keepFreedMemory();
  const uint64_t before = kite::HeapMeter::inUse();
  constexpr uint64_t kSlack = uint64_t{1} << 20;
  for (int frame = 0; frame < kFrames; ++frame) {
    char* block = static_cast<char*>(std::malloc(kFrameBlock));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kFrameBlock);
    const uint64_t held = kite::HeapMeter::inUse();
    std::free(block);
    EXPECT_GE(kite::HeapMeter::inUse() + kSlack, held) << "frame " << frame << " gave its block back";
    EXPECT_LE(kite::HeapMeter::inUse(), before + kFrameBlock + kSlack) << "frame " << frame;
  }
}

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A process that has loaded and purged many levels: its heap is riddled
// with small holes between blocks still in use, which the small blocks a
// load keeps fill, so a load's large blocks all come from the heap's top.
// With glibc's defaults that top went back to the system at each load's
// end and every later load faulted the same pages in again; kept, a load
// after the first takes no new page.
TEST(HeapRetentionTest, LoadsInAFragmentedHeapReuseTheirPages) {
  EXPECT_TRUE(HeapRetention::keepFreedMemory()) << "glibc refused a setting";
  constexpr int kHoles = 20000;
  std::vector<void*> kept;
  std::vector<void*> freed;
  for (int i = 0; i < kHoles; ++i) {
    freed.push_back(std::malloc(96));
    kept.push_back(std::malloc(96));
  }
  for (void* block : freed) std::free(block);
  // A font's bytes, its tables and an atlas page, as one text's load takes.
  constexpr size_t kLoadBlock = size_t{1} << 20;
  constexpr int kLoadBlocks = 3;
  constexpr int kLoads = 8;
  long faultsAfterFirst = 0;
  for (int load = 0; load < kLoads; ++load) {
    const long before = pageFaults();
    void* blocks[kLoadBlocks];
    for (void*& block : blocks) {
      block = std::malloc(kLoadBlock);
      ASSERT_NE(block, nullptr);
      std::memset(block, 1, kLoadBlock);
      // What the load keeps: small, into a hole.
      kept.push_back(std::malloc(96));
    }
    for (void* block : blocks) std::free(block);
    if (load > 0) faultsAfterFirst += pageFaults() - before;
  }
  // Without the settings each load faults in its 768 pages again.
  EXPECT_LT(faultsAfterFirst, kLoads * 8);
  for (void* block : kept) std::free(block);
}

}  // namespace heap_retention_test
