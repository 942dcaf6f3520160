// Platform:     Linux with glibc's allocator, or a sanitizer's.
// Limitations:  a fully static executable (-static) cannot link this file:
//               glibc's own malloc would be defined twice.
// Dependencies: glibc's exported allocator entries (__libc_malloc ...), or
//               the sanitizer runtime's allocator interface.
//
// Without a sanitizer, this file defines the process's allocation entries,
// each forwarding to glibc's own and adding or taking away the block's
// usable size with relaxed atomics: the count costs the same however
// fragmented the heap is. Every entry glibc offers is defined, so that no
// block is counted by one path and taken back by another it missed. The
// executable exports them, so the shared libraries it loads (the GL driver
// among them) allocate through them too. The file is linked wherever the
// meter is, since its readers live here.
//
// With a sanitizer, its allocator serves every block and counts them; the
// peak comes from its allocation hooks.
#include "platform/HeapMeter.h"

#include <errno.h>
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KITE_HEAP_METER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KITE_HEAP_METER_SANITIZED 1
#endif
#endif

#ifdef KITE_HEAP_METER_SANITIZED

// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
int __sanitizer_get_ownership(const volatile void* pointer);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
}

namespace heap_meter_detail {

// Bytes allocated less bytes freed since the mark, and the most it reached.
std::atomic<int64_t> sinceMark{0};
std::atomic<int64_t> peakDelta{0};
std::atomic<uint64_t> atMark{0};
std::atomic<bool> marked{false};

void raisePeak(int64_t now) {
  int64_t seen = peakDelta.load(std::memory_order_relaxed);
  while (now > seen && !peakDelta.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void onMalloc(const volatile void*, size_t size) {
  const int64_t bytes = static_cast<int64_t>(size);
  raisePeak(sinceMark.fetch_add(bytes, std::memory_order_relaxed) + bytes);
}

void onFree(const volatile void* pointer) {
  // The hook runs before the sanitizer checks the free: a pointer it does
  // not own is left for its own report.
  if (pointer == nullptr || __sanitizer_get_ownership(pointer) == 0) return;
  sinceMark.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

}  // namespace heap_meter_detail

namespace kite {

uint64_t HeapMeter::inUse() { return __sanitizer_get_current_allocated_bytes(); }

void HeapMeter::markPeak() {
  using namespace heap_meter_detail;
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  (void)installed;
  atMark = inUse();
  sinceMark = 0;
  peakDelta = 0;
  marked = true;
}

uint64_t HeapMeter::peakSinceMark() {
  using namespace heap_meter_detail;
  if (!marked) return inUse();
  return atMark.load() + static_cast<uint64_t>(peakDelta.load());
}

}  // namespace kite

#else

// glibc's allocator under its own names, which its public ones alias.
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace heap_meter_detail {

// Signed: a block glibc served before the entries below were bound (none
// is known) would only make it dip, never wrap.
std::atomic<int64_t> inUse{0};
std::atomic<int64_t> peak{0};

inline void adjust(int64_t bytes) {
  const int64_t now = inUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

inline void* counted(void* block) {
  if (block != nullptr) adjust(static_cast<int64_t>(malloc_usable_size(block)));
  return block;
}

inline bool powerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace heap_meter_detail

extern "C" {

void* malloc(size_t size) __THROW { return heap_meter_detail::counted(__libc_malloc(size)); }

void free(void* pointer) __THROW {
  if (pointer == nullptr) return;
  heap_meter_detail::adjust(-static_cast<int64_t>(malloc_usable_size(pointer)));
  __libc_free(pointer);
}

void* calloc(size_t count, size_t size) __THROW { return heap_meter_detail::counted(__libc_calloc(count, size)); }

void* realloc(void* pointer, size_t size) __THROW {
  const int64_t before = pointer != nullptr ? static_cast<int64_t>(malloc_usable_size(pointer)) : 0;
  void* moved = __libc_realloc(pointer, size);
  if (moved != nullptr) {
    heap_meter_detail::adjust(static_cast<int64_t>(malloc_usable_size(moved)) - before);
  } else if (size == 0) {
    // glibc frees the block for a size of zero; on failure it keeps it.
    heap_meter_detail::adjust(-before);
  }
  return moved;
}

void* memalign(size_t alignment, size_t size) __THROW {
  return heap_meter_detail::counted(__libc_memalign(alignment, size));
}

// glibc's own aligned_alloc is memalign under another name.
void* aligned_alloc(size_t alignment, size_t size) __THROW {
  return heap_meter_detail::counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) __THROW {
  if (alignment % sizeof(void*) != 0 || !heap_meter_detail::powerOfTwo(alignment)) return EINVAL;
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return ENOMEM;
  *out = heap_meter_detail::counted(block);
  return 0;
}

void* valloc(size_t size) __THROW { return heap_meter_detail::counted(__libc_valloc(size)); }

void* pvalloc(size_t size) __THROW { return heap_meter_detail::counted(__libc_pvalloc(size)); }

}  // extern "C"

namespace kite {

uint64_t HeapMeter::inUse() {
  const int64_t now = heap_meter_detail::inUse.load(std::memory_order_relaxed);
  return now > 0 ? static_cast<uint64_t>(now) : 0;
}

void HeapMeter::markPeak() { heap_meter_detail::peak.store(heap_meter_detail::inUse.load()); }

uint64_t HeapMeter::peakSinceMark() {
  const int64_t peak = heap_meter_detail::peak.load(std::memory_order_relaxed);
  return peak > 0 ? static_cast<uint64_t>(peak) : 0;
}

}  // namespace kite

#endif
