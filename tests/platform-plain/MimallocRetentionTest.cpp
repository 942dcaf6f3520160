// The heap kept between frames under mimalloc, linked as a game may link
// it: the blocks a frame frees are not given back to the system and faulted
// in again by the next frame. A program of its own, since the pages it
// keeps would stay with any meter test run after it.
#include "platform/linux/HeapRetention.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace mimalloc_retention_test {

// The software GL driver's binning block, and about as many as a frame of
// the game's stage takes.
constexpr size_t kBlock = 65552;
constexpr int kBlocksPerFrame = 30;
// Past mimalloc's own delay (25 ms) before it gives freed pages back.
constexpr auto kBetweenFrames = std::chrono::milliseconds(60);

long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void frame() {
  void* blocks[kBlocksPerFrame];
  for (void*& block : blocks) {
    block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
  }
  for (void* block : blocks) std::free(block);
}

TEST(MimallocRetentionTest, FramesFreeingTheDriversBlocksFaultNoPageAgain) {
  unsetenv("MIMALLOC_DECOMMIT_DELAY");
  kite::HeapRetention::keepFreedMemory();
  frame();
  std::this_thread::sleep_for(kBetweenFrames);
  constexpr int kFrames = 8;
  const long before = pageFaults();
  for (int i = 0; i < kFrames; ++i) {
    frame();
    std::this_thread::sleep_for(kBetweenFrames);
  }
  // Given back, the frames fault their pages in again (428 in 8 frames).
  EXPECT_LT(pageFaults() - before, kFrames) << "freed blocks were given back and taken again";
}

}  // namespace mimalloc_retention_test
