#pragma once
// Platform:     Linux (sysfs of transparent huge pages).
// Limitations:  the kernel counts huge pages for the whole system only, so
//               every process's count. A size turned on after the first
//               reading is not followed. A huge page brought back from swap
//               is not counted.
// Dependencies: /sys/kernel/mm/transparent_hugepage.
//
// A page fault may map a huge page (2 MiB, or a smaller multi-page size)
// at once, yet counts as one fault for its thread. What a thread's faults
// bound (HeapMeter::broughtInByThisThread) is only a bound when each huge
// page made meanwhile is added at its size: those faulted in, and those the
// kernel's background scan builds out of small pages, filling the pages
// missing between them. Only sizes that are not turned off are read, each
// with one pread of a descriptor opened once; with huge pages off there is
// nothing to read.
#include <cstdint>

namespace kite {

struct HugePageCount {
  // The bytes of every huge page the system has made since it started,
  // read now.
  static uint64_t bytesMade();
  // At most bytesMade(), at less cost: the figure of a recent reading,
  // every kRereadEvery-th call reading anew. The count only grows, so a
  // mark taken from it can only count more since, never less.
  static uint64_t bytesMadeAtMost();
  static constexpr int kRereadEvery = 64;
};

}  // namespace kite
