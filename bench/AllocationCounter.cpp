/*
 * Replaces every global operator new and delete in the benchmark binary so that each successful
 * allocation adds one to a shared atomic counter, which allocationCount reads. Plain and array
 * forms go through allocate, and aligned forms go through allocateAligned. Both retry through the
 * installed new handler until memory arrives or no handler is left. Nothrow forms wrap those two
 * and turn a throw into nullptr, while every delete form simply frees.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_counter_detail {

std::atomic<std::uint64_t> allocations{0};

void* allocate(std::size_t size) {
  // A zero-byte request becomes one byte, so each call still returns a distinct non-null block.
  if (size == 0) size = 1;
  for (;;) {
    if (void* memory = std::malloc(size)) {
      // Relaxed ordering is enough because only the total matters, and failed attempts are never
      // counted.
      allocations.fetch_add(1, std::memory_order_relaxed);
      return memory;
    }
    // The handler may free memory and let the loop retry; without one, the failure surfaces as
    // bad_alloc.
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  std::size_t align = static_cast<std::size_t>(alignment);
  // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller requests
  // such as 4 are raised to it.
  if (align < sizeof(void*)) align = sizeof(void*);
  if (size == 0) size = 1;
  for (;;) {
    void* memory = nullptr;
    // It returns zero on success, and the block it gives can be released with plain free.
    if (posix_memalign(&memory, align, size) == 0) {
      allocations.fetch_add(1, std::memory_order_relaxed);
      return memory;
    }
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

// Any exception, whether bad_alloc or one thrown from a new handler, becomes nullptr, as the
// nothrow forms require.
template <class Allocate, class... Args>
void* allocateNoThrow(Allocate allocateFn, Args... args) noexcept {
  try {
    return allocateFn(args...);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace allocation_counter_detail

namespace kite_bench {

std::uint64_t allocationCount() {
  // This counts allocations from all threads, so a before/after difference includes any other
  // thread's work in between.
  return allocation_counter_detail::allocations.load(std::memory_order_relaxed);
}

}  // namespace kite_bench

// Replacements of the global allocation functions. Memory always comes from
// malloc/posix_memalign, so every delete form is a free.
namespace acd = allocation_counter_detail;

void* operator new(std::size_t size) { return acd::allocate(size); }
void* operator new[](std::size_t size) { return acd::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return acd::allocateNoThrow(acd::allocate, size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return acd::allocateNoThrow(acd::allocate, size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return acd::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return acd::allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return acd::allocateNoThrow(acd::allocateAligned, size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return acd::allocateNoThrow(acd::allocateAligned, size, alignment);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
