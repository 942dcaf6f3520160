#pragma once
// The bytes the process holds allocated, read at a constant cost whatever
// the heap's history: a heap walk (mallinfo2) visits every free chunk, and
// a long-running game that loads and purges holds tens of thousands.
//
// Every thread's allocations count, the GL driver's included. In a build
// with a sanitizer, its allocator serves the heap and keeps the count;
// otherwise the engine counts each block as the allocator serves and
// takes it back (kite/platform/linux/HeapMeter.cpp).
#include <cstdint>

namespace kite {

struct HeapMeter {
  // The bytes in use now.
  static uint64_t inUse();
  // Starts a new peak at the bytes in use now.
  static void markPeak();
  // The most bytes in use at any moment since the last markPeak, which the
  // caller makes first. Every thread's blocks count toward it.
  static uint64_t peakSinceMark();
};

}  // namespace kite
