// The heap meter as the engine's build runs it (in the tests, on the
// sanitizer's allocator): the load allowance reads it, it follows a block
// taken and given back, and its peak sees a block already freed.
#include "platform/HeapMeter.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <stdio.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/LoadAllowance.h"

#include "support/CountedHeapWalks.h"

namespace heap_meter_test {

using kite::HeapMeter;

constexpr size_t kBlock = size_t{8} << 20;

// Keeps the compiler from dropping a block never read.
void* volatile lastBlock = nullptr;

void* takeBlock(size_t size) {
  void* block = std::malloc(size);
  std::memset(block, 1, size);
  lastBlock = block;
  return block;
}

TEST(HeapMeterTest, TheLoadAllowanceReadsTheMeterWithoutWalkingTheHeap) {
  const int walksBefore = heapWalks.load();
  const uint64_t before = kite::LoadAllowance::heapInUse();
  void* block = takeBlock(kBlock);
  const uint64_t held = kite::LoadAllowance::heapInUse();
  std::free(block);
  const uint64_t after = kite::LoadAllowance::heapInUse();
  EXPECT_GE(held, before + kBlock);
  EXPECT_LT(after, held - kBlock / 2);
  EXPECT_EQ(heapWalks.load(), walksBefore);
}

TEST(HeapMeterTest, PeakSinceTheMarkSeesABlockAlreadyFreed) {
  HeapMeter::markPeak();
  const uint64_t atMark = HeapMeter::inUse();
  std::free(takeBlock(kBlock));
  EXPECT_GE(HeapMeter::peakSinceMark(), atMark + kBlock);
  EXPECT_LT(HeapMeter::inUse(), atMark + kBlock / 2);
  // A new mark forgets the block.
  HeapMeter::markPeak();
  std::free(takeBlock(kBlock / 4));
  EXPECT_LT(HeapMeter::peakSinceMark(), HeapMeter::inUse() + kBlock / 2);
  EXPECT_GE(HeapMeter::peakSinceMark(), HeapMeter::inUse() + kBlock / 4 - kBlock / 16);
}

}  // namespace heap_meter_test
