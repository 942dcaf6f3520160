#pragma once
// While a probe lives: the largest block allocated and the most bytes held
// at once above what was held when it started. Counted through the address
// sanitizer's allocation hooks, so only in the sanitized build; counted()
// is false otherwise and the tests that need it skip. One probe at a time.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "support/SanitizerAllocatorHooks.h"

namespace image_test_support {

class DecodePeakProbe {
 public:
  DecodePeakProbe() {
    counted();
    held() = 0;
    peak() = 0;
    largest() = 0;
  }
  DecodePeakProbe(const DecodePeakProbe&) = delete;
  DecodePeakProbe& operator=(const DecodePeakProbe&) = delete;

  static bool counted() {
#ifdef KITE_TEST_ASAN
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
  }
  uint64_t peakBytes() const { return uint64_t(std::max<int64_t>(0, peak().load())); }
  uint64_t largestBlock() const { return uint64_t(largest().load()); }

 private:
  static std::atomic<int64_t>& held() {
    static std::atomic<int64_t> bytes{0};
    return bytes;
  }
  static std::atomic<int64_t>& peak() {
    static std::atomic<int64_t> bytes{0};
    return bytes;
  }
  static std::atomic<int64_t>& largest() {
    static std::atomic<int64_t> bytes{0};
    return bytes;
  }
#ifdef KITE_TEST_ASAN
  static void raise(std::atomic<int64_t>& mark, int64_t value) {
    int64_t seen = mark.load();
    while (value > seen && !mark.compare_exchange_weak(seen, value)) {
    }
  }
  static void onMalloc(const volatile void*, size_t size) {
    raise(largest(), int64_t(size));
    raise(peak(), held() += int64_t(size));
  }
  static void onFree(const volatile void* p) {
    if (p != nullptr) held() -= int64_t(__sanitizer_get_allocated_size(p));
  }
#endif
};

}  // namespace image_test_support
