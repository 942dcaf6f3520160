#pragma once
// The heap walks glibc offers, replaced by counters: a test of the heap
// meter includes this in one file of its program and holds that reading
// the meter calls none, whatever the heap holds.
#include <malloc.h>

#include <atomic>
#include <cstdio>

namespace heap_meter_test {
inline std::atomic<int> heapWalks{0};
}  // namespace heap_meter_test

extern "C" {
struct mallinfo2 mallinfo2() __THROW {
  ++heap_meter_test::heapWalks;
  return {};
}
struct mallinfo mallinfo() __THROW {
  ++heap_meter_test::heapWalks;
  return {};
}
int malloc_info(int, FILE*) __THROW {
  ++heap_meter_test::heapWalks;
  return 0;
}
}
