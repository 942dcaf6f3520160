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
// the pages it faulted in, which no other thread's memory and no other
// process moves.
#include <cstdint>

namespace kite {

struct HeapMeter {
  // The bytes held now.
  static uint64_t inUse();
  // Bytes the calling thread has brought into the process's memory since
  // it started, bounded from above: each page it faulted in, which the
  // kernel counts for the thread alone, at the base page size. Its first
  // call turns transparent huge pages off for the process
  // (HugePageChoice), so that a fault maps one page; where the kernel
  // refuses that and may still make them, the reading cannot bound them
  // and is UINT64_MAX, as where the kernel does not tell. Memory taken
  // again while resident (kept free by the allocator) brings nothing in;
  // the thread's own blocks given back and taken anew count each time they
  // fault. Without a sanitizer it bounds what the thread adds to inUse();
  // with one, the blocks it takes anew.
  static uint64_t broughtInByThisThread();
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
