#pragma once
// Counts every call of the global allocation functions in the benchmark
// binary, so that a benchmark can show that a hot path allocates nothing:
// read the count before and after the measured work.
#include <cstdint>

namespace kite_bench {

// Number of successful operator new calls (all forms) since start-up.
std::uint64_t allocationCount();

}  // namespace kite_bench
