#pragma once
// Measures what one load really keeps against what its allowance drew.
//
// The bytes allocated are read from the address sanitizer's allocator in the
// sanitized build (every malloc of the process, the GL driver's included),
// and from glibc's counters elsewhere. A load is measured from just before
// it opens to its end, with its result still held: what its parsed files
// hold until the load ends counts too.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/LoadAllowance.h"
#include "base/Ref.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KITE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KITE_TEST_ASAN 1
#endif
#ifdef KITE_TEST_ASAN
// Declared here: the compiler's sanitizer headers are not always installed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace kite_test {

inline uint64_t allocatedBytesNow() {
#ifdef KITE_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
#endif
}

struct LoadCost {
  std::string row;
  // Bytes allocated over the load and still held at its end.
  uint64_t allocated = 0;
  // The allowance's estimate of the same load.
  uint64_t drawn = 0;
  bool refused = false;

  double ratio() const { return allocated == 0 ? 1.0 : static_cast<double>(drawn) / static_cast<double>(allocated); }
  std::string line() const {
    char text[256];
    snprintf(text, sizeof(text), "%-44s allocated %10.1f KB  drawn %10.1f KB  drawn/allocated %5.2f%s", row.c_str(),
             allocated / 1024.0, drawn / 1024.0, ratio(), refused ? "  REFUSED" : "");
    return text;
  }
};

// Runs `load` as one top-level load named `top`; what it returns is held
// while the load is measured, then released with the autorelease pool.
inline LoadCost measureLoad(const std::string& row, const std::string& top, const std::function<kite::Ref*()>& load) {
  LoadCost cost;
  cost.row = row;
  kite::Ref* kept = nullptr;
  const uint64_t before = allocatedBytesNow();
  {
    const kite::LoadAllowance::Scope scope(top);
    kept = load();
    if (kept != nullptr) kept->retain();
    const uint64_t after = allocatedBytesNow();
    cost.allocated = after > before ? after - before : 0;
    cost.drawn = kite::LoadAllowance::drawnBytes();
    cost.refused = kite::LoadAllowance::refused();
  }
  if (kept != nullptr) kept->release();
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return cost;
}

}  // namespace kite_test
