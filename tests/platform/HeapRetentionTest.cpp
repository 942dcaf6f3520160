// The heap kept between frames: blocks a frame frees are not given back to
// the system and taken again, and what is kept free is not counted as
// allocated by the load allowance.
#include "platform/linux/HeapRetention.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "base/LoadAllowance.h"

namespace heap_retention_test {

using kite::HeapRetention;

// Large enough that glibc's defaults give it back (over the trim threshold
// at the top, or mapped on its own), small enough for the heap.
constexpr size_t kFrameBlock = size_t{8} << 20;
// Each frame's block a little larger than the last, past the thresholds
// glibc raises by itself after each block it gave back.
constexpr size_t kFrameGrowth = size_t{1} << 20;
constexpr int kFrames = 20;

// Allocates, touches and frees a block as a frame's driver work does.
void drawFrame() {
  void* block = std::malloc(kFrameBlock);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kFrameBlock);
  std::free(block);
}

TEST(HeapRetentionTest, FramesFreeingLargeBlocksNeverShrinkTheHeap) {
  if (!HeapRetention::keepFreedMemory()) GTEST_SKIP() << "a sanitizer's allocator serves the heap";
  int shrinks = 0;
  int mappedFrames = 0;
  size_t heap = mallinfo2().arena;
  for (int frame = 0; frame < kFrames; ++frame) {
    const size_t size = kFrameBlock + frame * kFrameGrowth;
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    if (mallinfo2().hblkhd >= size) ++mappedFrames;
    std::free(block);
    const size_t now = mallinfo2().arena;
    if (now < heap) ++shrinks;
    heap = now;
  }
  EXPECT_EQ(shrinks, 0);
  EXPECT_EQ(mappedFrames, 0);
}

TEST(HeapRetentionTest, MemoryKeptFreeIsNotCountedAsAllocated) {
  HeapRetention::keepFreedMemory();
  drawFrame();
  const uint64_t before = kite::LoadAllowance::heapInUse();
  drawFrame();
  const uint64_t after = kite::LoadAllowance::heapInUse();
  // Only the bookkeeping of the test itself may differ.
  EXPECT_LT(after, before + kFrameBlock / 16);
}

}  // namespace heap_retention_test
