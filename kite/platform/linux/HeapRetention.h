#pragma once
// Platform:     Linux with glibc's allocator, or mimalloc when the program
//               links or preloads it; a sanitizer's allocator keeps its own
//               memory and ignores these settings.
// Limitations:  process-wide and set once: nothing gives the settings back.
// Dependencies: glibc (mallopt); mimalloc's option call, found at run time.
//
// Keeps the heap the frames need instead of giving it back to the system
// and taking it again every frame. A frame that draws many textures makes
// the GL driver allocate and free large blocks for each draw; with glibc's
// defaults each free at the heap's top shrinks it (brk) and the next
// allocation grows it again, every page faulted in anew, and blocks over
// the dynamic mmap threshold are mapped and unmapped each time. Raised
// trim and mmap thresholds and a top pad keep those pages: 300 textures
// drawn one by one then cost about what one sheet does.
//
// mimalloc gives freed pages back 25 ms after a free by default, shorter
// than a frame on a busy machine: the software GL driver's binning blocks
// (64 KiB each, dozens a frame, freed as each frame's drawing ends) were
// faulted in again every frame. A delay of seconds keeps them.
//
// Memory freed and kept stays held, and the heap meter counts what the
// process holds (HeapMeter): a load that reuses it does not raise the
// count, so the load allowance bounds what the process grows by, and
// keeping the memory costs no later load its budget.
#include <cstddef>

namespace kite {

struct HeapRetention {
  // Free memory at the heap's top kept before any is given back.
  static constexpr size_t kTrimThreshold = size_t{128} << 20;
  // Extra grown with each extension of the heap, so a growing frame does
  // not extend it again and again.
  static constexpr size_t kTopPad = size_t{64} << 20;
  // Blocks below this come from the heap and are reused; larger ones (big
  // pictures) are still mapped on their own and unmapped when freed. 32 MiB
  // is the most glibc accepts on 64-bit systems.
  static constexpr size_t kMmapThreshold = size_t{32} << 20;
  // How long mimalloc keeps freed pages before giving them back: jemalloc's
  // default, long past any frame, short enough to return a load's leavings.
  static constexpr long kDecommitDelayMs = 10000;

  // Applies the settings once per process; later calls do nothing. Answers
  // whether glibc took all of its own (false under a sanitizer).
  static bool keepFreedMemory();
  // Whether keepFreedMemory has run in this process.
  static bool asked();
  // How many times it was called, so a caller's own call can be told from
  // an earlier one's.
  static int timesAsked();
};

}  // namespace kite
