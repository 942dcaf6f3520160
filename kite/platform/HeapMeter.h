#pragma once
// The memory the process holds, read at a constant cost whatever the heap's
// history or the number of threads: a heap walk (mallinfo2) visits every
// free chunk, and a long-running game that loads and purges holds tens of
// thousands.
//
// Every thread's memory counts, the GL driver's included, whichever
// allocator the game links or preloads: the engine replaces none. In a
// build with a sanitizer, its allocator serves the heap and the count is
// its blocks in use. Otherwise it is the kernel's count of the process's
// resident anonymous pages (kite/platform/linux/HeapMeter.cpp): what the
// allocators hold of the system, not the blocks in use. Memory freed and
// kept by the allocator (HeapRetention) stays counted, so a later block
// that reuses it does not raise the count: what is measured is what the
// process grows by. A block taken but not yet touched is not counted.
//
// Beside it, a reading of the calling thread alone (broughtInByThisThread):
// the pages it faulted in, which no other thread's memory moves.
#include <cstdint>

namespace kite {

struct HeapMeter {
  // The bytes held now.
  static uint64_t inUse();
  // Bytes the calling thread has brought into the process's memory since
  // it started, bounded from above: each page it faulted in (the kernel
  // counts them for the thread alone) at the base page size, and, since
  // the kernel counts huge pages only for the whole system, each huge page
  // the system made (HugePageCount) at its size. Another thread's memory
  // moves it only through huge pages, and only where they are turned on.
  // Memory taken again while resident (kept free by the allocator) brings
  // nothing in; the thread's own blocks given back and taken anew count
  // each time they fault. Without a sanitizer it bounds what the thread
  // adds to inUse(); with one, the blocks it takes anew. UINT64_MAX where
  // the kernel does not tell.
  static uint64_t broughtInByThisThread();
  // At most broughtInByThisThread() now, for a mark to measure it from, at
  // the cost of the thread's count alone: its huge pages are those of a
  // recent reading (HugePageCount::bytesMadeAtMost).
  static uint64_t broughtInMark();
  // Starts a new peak at the bytes held now. Without a sanitizer this
  // resets the kernel's high-water mark of the process's resident pages
  // (VmHWM), which only tests ask for.
  static void markPeak();
  // The most bytes held at any moment since the last markPeak, which the
  // caller makes first. Every thread's memory counts toward it. Without a
  // sanitizer it may also count the pages of a file mapped since the mark.
  static uint64_t peakSinceMark();
};

}  // namespace kite
